from bench.figures import Figure, median
from bench.sessions import ERASE_TERM, PLAIN_TERM

MAX_BYTES = 1000


def sample(rnd, program, term):
    traced = rnd.traced(program, term)
    return None if traced is None or traced.first is None else (traced.first.bytes, traced.first.writes)


def cell(values):
    if not values:
        return "-"
    return f"{median([b for b, _ in values]):,.0f} B / {median([w for _, w in values]):.0f}"


def judge(mine, peers):
    if not mine:
        return None, "not measured"
    b, w = max(b for b, _ in mine), max(w for _, w in mine)
    return b <= MAX_BYTES and w == 1, f"at most {b:,} B in at most {w} write{'s' * (w != 1)} in every round"


def figure(term, erase):
    return Figure(
        key=f"first_screen_{term}",
        title=f"first screen (start to title): bytes / writes, TERM={term} ({'erase' if erase else 'no erase'})",
        goal="≤ 1,000 B in 1 write",
        how=f"Under strace, every `write()` to the pane's terminal from the start (TERM={term}) is recorded, "
            "then played back into a fresh pane one write at a time, its text captured after each. The figure counts "
            "every byte and every write up to the one after which the replayed pane first shows the whole "
            "first screen: for giroscopio the title's frame and prompt, for the peers their whole input box "
            "or vim's opening screen. The cell gives the median bytes and writes of the rounds.",
        sample=lambda rnd, p: sample(rnd, p, term),
        cell=cell,
        judge=judge)


FIGURES = [figure(PLAIN_TERM, False), figure(ERASE_TERM, True)]
