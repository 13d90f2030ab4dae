"""A lower bound on the bytes that turn one screen into the next: what any
writer that draws every changed cell must send.

Each changed cell costs at least its glyph's UTF-8 bytes; each run of changed
cells after the first costs at least 1 byte to get the cursor there (a CR, a
LF or a rewritten cell); each pen the changed cells need costs its shortest
SGR, except one pen that the step before may have left in force. A writer that
erases, repeats or scrolls can go under it for runs of blanks, repeats or
moved rows."""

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
