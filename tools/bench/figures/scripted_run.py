from bench.figures import Figure, median
from bench.sessions import ERASE_TERM, PLAIN_TERM

MAX_WITH_ERASE = 4500
MAX_WITHOUT = 7300   # no more than 3% over the 7,089 B measured before the renderer was simplified


def sample(rnd, program):
    runs = [rnd.traced(program, term) for term in (ERASE_TERM, PLAIN_TERM)]
    return None if None in runs else tuple(r.total_bytes for r in runs)


def cell(values):
    if not values:
        return "-"
    return f"{median([e for e, _ in values]):,.0f} B / {median([p for _, p in values]):,.0f} B"


def judge(mine, peers):
    if not mine:
        return None, "not measured"
    e, p = median([e for e, _ in mine]), median([p for _, p in mine])
    return e <= MAX_WITH_ERASE and p <= MAX_WITHOUT, f"{e:,.0f} B with erase, {p:,.0f} B without"


FIGURE = Figure(
    key="scripted_run",
    title=f"whole scripted run (start, one visit, ESC): bytes with erase (TERM={ERASE_TERM}) / "
          f"without (TERM={PLAIN_TERM})",
    goal="≤ 4.5 KB with erase, ≤ 7.3 KB without",
    how="The same traced runs, every byte written to the terminal from the start to the end of the process: "
        "the opening, the title, the visit, the title again, ESC and the last screen. KB are 1,000 bytes.",
    sample=sample,
    cell=cell,
    judge=judge,
    kinds=("giroscopio",))
