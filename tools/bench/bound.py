"""Lower bounds on the bytes that turn one screen into the next: what any
writer that draws every changed cell must send.

Each changed cell costs at least its glyph's UTF-8 bytes. For the pens and
the cursor there are two bounds:
- in any order (`steps`): each run of changed cells after the first costs at
  least 1 byte to get the cursor there (a CR, a LF or a rewritten cell), and
  each pen the changed cells need costs its shortest SGR once, except one pen
  that the step before may have left in force; a writer that draws a
  colour's cells together, wherever they are, can get near it;
- in reading order (`reading_steps`): the changed cells go row by row, left
  to right, so wherever one needs another pen than the one before it, the
  shortest single SGR from that pen to its own is paid, and the first pen of
  a step comes from the last of the step before; each run after the first
  costs the fewest bytes that take the cursor from the end of the run before
  to its start (`move_cost`).
A writer that erases, repeats or scrolls can go under either for runs of
blanks, repeats or moved rows."""

from bench.pane import COLS, ROWS

CELLS = COLS * ROWS
ANY = "any"  # a blank's foreground: whatever the pen has


def looks(cell):
    """What a cell shows: a blank's foreground cannot be seen."""
    glyph, fg, bg, flags = cell
    if glyph in (" ", "") and not (flags & {4, 7, 9}):
        return glyph, None, bg, flags
    return cell


def colour_cost(colour, fg):
    if colour is None:
        return 5                                   # ESC [ 3 9 m
    kind, value = colour
    if kind == "i":
        if value < 8:
            return 5                               # ESC [ 3 n m
        if value < 16:
            return 5 if fg else 6                  # ESC [ 9 n m, ESC [ 1 0 n m
        return 8 + len(str(value))                 # ESC [ 3 8 ; 5 ; n m
    return 8 + len(";".join(str(v) for v in value))  # ESC [ 3 8 ; 2 ; r ; g ; b m


def pen_cost(pen):
    """The fewest bytes of one SGR that can leave the pen as `pen` from a pen
    that differs from it in a single attribute."""
    fg, bg, flags = pen
    if fg in (None, ANY) and bg is None and not flags:
        return 3                                   # ESC [ m
    costs = [colour_cost(bg, False)] + [4 for _ in flags]
    if fg is not ANY:
        costs.append(colour_cost(fg, True))
    return min(costs)


def may_be_set(pen, earlier):
    """Whether `pen` can be the pen left in force by drawing with `earlier`."""
    if pen[1:] != earlier[1:]:
        return False
    return pen[0] is ANY or earlier[0] is ANY or pen[0] == earlier[0]


def steps(screens):
    """For each pair of successive screens: (changed cells, bound in bytes)."""
    out = []
    left = {(None, None, frozenset())}  # a new terminal's pen
    for before, after in zip(screens, screens[1:]):
        changed = [i for i in range(len(after)) if looks(before[i]) != looks(after[i])]
        if not changed:
            out.append((0, 0))
            continue
        glyphs = sum(len(after[i][0].encode()) for i in changed)
        runs = 1 + sum(1 for a, b in zip(changed, changed[1:]) if b != a + 1)
        pens = set()
        for i in changed:
            glyph, fg, bg, flags = looks(after[i])
            pens.add((ANY if fg is None and glyph in (" ", "") else fg, bg, flags))
        inked = {p for p in pens if p[0] is not ANY}
        pens = inked | {p for p in pens if p[0] is ANY and not any(may_be_set(q, p) for q in inked)}
        costs = {p: pen_cost(p) for p in pens}
        carried = [costs[p] for p in pens if any(may_be_set(p, q) for q in left)]
        out.append((len(changed), glyphs + (runs - 1) + sum(costs.values()) - (max(carried) if carried else 0)))
        left = pens
    return out


def param_length(colour, fg):
    """The length of the SGR parameters that select a colour (None: the
    terminal's own)."""
    return 2 if colour is None else colour_cost(colour, fg) - 3


def transition_cost(before, after):
    """The fewest bytes of one SGR that turn the pen `before` into `after`: each
    attribute that differs said, or a reset followed by every attribute of
    `after` that is not the terminal's own. A blank's foreground (ANY) is
    whatever the pen has."""
    fg_b, bg_b, flags_b = before
    fg_a, bg_a, flags_a = after
    said = []
    if fg_a is not ANY and fg_b is not ANY and fg_a != fg_b:
        said.append(param_length(fg_a, True))
    if bg_a != bg_b:
        said.append(param_length(bg_a, False))
    said += [1 if f in flags_a else 2 for f in flags_a ^ flags_b]
    if not said:
        return 0
    explicit = 3 + sum(said) + len(said) - 1
    kept = [param_length(bg_a, False)] if bg_a is not None else []
    if fg_a not in (ANY, None):
        kept.append(param_length(fg_a, True))
    kept += [1 for _ in flags_a]
    reset = 3 + sum(n + 1 for n in kept)  # ESC [ ; p ; q m: an empty parameter is the reset
    return min(explicit, reset)


def pen_of(cell):
    glyph, fg, bg, flags = looks(cell)
    return (ANY if fg is None and glyph in (" ", "") else fg, bg, flags)


def digits(n):
    return len(str(n))


def counted(n, final_length=1):
    """ESC [ n F: the count left out when it is 1."""
    return 2 + final_length + (digits(n) if n != 1 else 0)


TAB = 8  # the terminal's own tab stops, every 8 columns


def right_cost(c1, c2):
    """From column c1 to c2 > c1 on one row: the cells rewritten (a byte each at
    least), ESC [ n C, or tabs and then either."""
    n = c2 - c1
    best = min(n, counted(n))
    tabs, col = 0, c1
    while True:
        stop = (col - 1) // TAB * TAB + TAB + 1
        if stop > c2:
            return best
        tabs, col = tabs + 1, stop
        rest = c2 - col
        best = min(best, tabs + (min(rest, counted(rest)) if rest else 0))


def column_cost(c1, c2):
    if c2 == c1:
        return 0
    absolute = counted(c2)                              # ESC [ c G
    if c2 > c1:
        return min(right_cost(c1, c2), absolute)
    n = c1 - c2
    cr = 1 + (right_cost(1, c2) if c2 > 1 else 0)       # CR, then onwards
    return min(n, counted(n), cr, absolute)             # BS each, ESC [ n D


def row_cost(r1, r2):
    d = r2 - r1
    if d > 0:
        return min(d, counted(d), counted(r2))          # LF each, ESC [ n B, ESC [ r d
    return min(-2 * d, counted(-d), counted(r2))        # ESC M each, ESC [ n A, ESC [ r d


SAVED_CURSOR = 4  # ESC 7 once, ESC 8 here: no jump costs more than that


def move_cost(r1, c1, r2, c2, width=COLS):
    """The fewest bytes that take the cursor from (r1, c1) to (r2, c2); c1 is
    width + 1 where a glyph in the last column left the wrap pending."""
    if (r1, c1) == (r2, c2):
        return 0
    if c1 == width + 1 and (r2, c2) == (r1 + 1, 1):
        return 0                                        # the next glyph wraps there by itself
    c1 = min(c1, width)
    if r1 == r2:
        best = column_cost(c1, c2)
    else:
        best = row_cost(r1, r2) + column_cost(c1, c2)
        best = min(best, 2 + digits(r2) + (1 if c2 == 1 else 2 + digits(c2)))  # ESC [ r H, ESC [ r ; c H
        if c2 == 1 and r2 > r1:
            best = min(best, counted(r2 - r1))          # ESC [ n E
    return min(best, SAVED_CURSOR)


def reading_steps(screens, cols=None):
    """For each pair of successive screens, the bound in bytes of a writer that
    draws the changed cells in reading order."""
    out = []
    pen = (None, None, frozenset())  # a new terminal's pen
    for before, after in zip(screens, screens[1:]):
        width = cols or COLS
        changed = [i for i in range(len(after)) if looks(before[i]) != looks(after[i])]
        cost = sum(len(after[i][0].encode()) for i in changed)
        cost += sum(move_cost(a // width + 1, a % width + 2, b // width + 1, b % width + 1, width)
                    for a, b in zip(changed, changed[1:]) if b != a + 1)
        for i in changed:
            wanted = pen_of(after[i])
            cost += transition_cost(pen, wanted)
            pen = (pen[0] if wanted[0] is ANY else wanted[0], wanted[1], wanted[2])
        out.append(cost)
    return out
