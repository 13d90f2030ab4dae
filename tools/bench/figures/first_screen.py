from bench.figures import Figure, median
from bench.sessions import ERASE_TERM, PLAIN_TERM

MAX_BYTES = 1030  # no more than 3% over the 1,000 B of a renderer that saved and restored the cursor
MAX_RATIO = 1.1  # without erase, to the reading-order bound


def sample(rnd, program, term):
    traced = rnd.traced(program, term)
    if traced is None or traced.first is None:
        return None
    return traced.first.bytes, traced.first.writes, traced.first.reading_bound


def cell(values):
    if not values:
        return "-"
    return f"{median([b for b, _, _ in values]):,.0f} B / {median([w for _, w, _ in values]):.0f}"


def judge_erase(mine, peers):
    if not mine:
        return None, "not measured"
    b, w = max(b for b, _, _ in mine), max(w for _, w, _ in mine)
    return b <= MAX_BYTES and w == 1, f"at most {b:,} B in at most {w} write{'s' * (w != 1)} in every round"


def judge_plain(mine, peers):
    if not mine or any(r is None for _, _, r in mine):
        return None, "not measured"
    ratio = max(b / r for b, _, r in mine)
    w = max(w for _, w, _ in mine)
    return ratio <= MAX_RATIO and w == 1, (f"at most {ratio:.2f} times the reading-order bound "
                                           f"({max(r for _, _, r in mine):,} B) in at most {w} "
                                           f"write{'s' * (w != 1)} in every round")


def figure(term, erase):
    return Figure(
        key=f"first_screen_{term}",
        title=f"first screen (start to title): bytes / writes, TERM={term} ({'erase' if erase else 'no erase'})",
        goal="≤ 1,030 B in 1 write" if erase else
             "1 write, ≤ 1.1x the reading-order bound: with no erase in the background every blue blank "
             "is written, so 1,000 B is out of reach",
        how=f"Under strace, every `write()` to the pane's terminal from the start (TERM={term}) is recorded, "
            "then played back into a fresh pane one write at a time, its text captured after each. The figure counts "
            "every byte and every write up to the one after which the replayed pane first shows the whole "
            "first screen: for giroscopio the title's frame and prompt, for the peers their whole input box "
            "or vim's opening screen. The cell gives the median bytes and writes of the rounds."
            + ("" if erase else " Where erasing does not fill with the current background, each of the "
               "title's 1,920 or so blue blanks has to be written as a glyph; the goal is then judged "
               "against the reading-order bound of the consultation's figure, for the same writes."),
        sample=lambda rnd, p: sample(rnd, p, term),
        cell=cell,
        judge=judge_erase if erase else judge_plain)


FIGURES = [figure(PLAIN_TERM, False), figure(ERASE_TERM, True)]
