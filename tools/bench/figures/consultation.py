from bench.figures import Figure, median
from bench.sessions import ERASE_TERM, PLAIN_TERM

MAX_RATIO = 1.1


def sample(rnd, program, term):
    traced = rnd.traced(program, term)
    if traced is None or traced.visit is None:
        return None
    return traced.visit.bytes, traced.visit.reading_bound, traced.visit.bound


def cell(values):
    if not values:
        return "-"
    return (f"{median([b / r for b, r, _ in values]):.2f}x ({median([b for b, _, _ in values]):,.0f} B against "
            f"{median([r for _, r, _ in values]):,.0f} B); in any order "
            f"{median([b / n for b, _, n in values]):.2f}x ({median([n for _, _, n in values]):,.0f} B)")


def judge(mine, peers):
    if not mine:
        return None, "not measured"
    ratio = median([b / r for b, r, _ in mine])
    return ratio <= MAX_RATIO, f"{ratio:.2f} times the reading-order bound (median of the rounds)"


def figure(term, erase):
    return Figure(
        key=f"consultation_{term}",
        title=f"whole consultation, title to title: bytes / changed-cells bound, TERM={term} "
              f"({'erase' if erase else 'no erase'})",
        goal="≤ 1.1x the reading-order bound",
        how="In the same traced run, the writes from the title key (`x`) to the one after which the replayed "
            "pane shows the whole title again: the patient card (MARIO ROSSI, 42, M, category 1, complaint 2), "
            "three questions answered 1, 2 and 3, the thinking, the report, and the key that goes back to the "
            "title. The bound is the sum, over the replayed writes, of the least bytes that any writer drawing "
            "every changed cell in reading order (row by row, left to right, as the program must) has to "
            "send: each changed cell its glyph's UTF-8 bytes, 1 byte for each run of changed cells after the "
            "first (the cursor has to get there), and, wherever a changed cell needs another pen than the "
            "changed cell before it, the shortest single SGR from that pen to its own (a blank takes any "
            "foreground). Beside it, the ratio to the bound in any order, which counts the shortest SGR of "
            "each pen once per write, but for one pen the write before may have left in force: a writer "
            "free to draw a colour's cells together, out of reading order, could get near that one, so it "
            "is shown but not judged. A writer that erases can go under either for runs of blanks. The cells come from a model of the terminal (xterm "
            "with background colour erase, as tmux is) fed the same writes, since a tmux capture leaves out "
            "the cells an erase filled; its text is checked against the replayed pane's after every write. "
            "The cell is the median of the rounds' ratios.",
        sample=lambda rnd, p: sample(rnd, p, term),
        cell=cell,
        judge=judge,
        kinds=("giroscopio",))


FIGURES = [figure(PLAIN_TERM, False), figure(ERASE_TERM, True)]
