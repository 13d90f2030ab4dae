from bench.figures import Figure, median

MAX_MEDIAN = 1.2
MAX_ROUND = 1.5


def sample(rnd, program):
    starts = rnd.starts()
    if not starts or not starts.get(program.key) or not starts.get("baseline"):
        return None
    return median(starts[program.key]) / median(starts["baseline"]), median(starts[program.key]), \
        median(starts["baseline"])


def cell(values):
    ratios = [r for r, _, _ in values]
    return f"{median(ratios):.2f}, worst {max(ratios):.2f}" if ratios else "-"


def detail(values):
    """The medians in ms, the baseline's included."""
    ms = {k: median([own for _, own, _ in v]) for k, v in values.items() if v}
    base = [b for v in values.values() for _, _, b in v]
    parts = [f"{k} {m:.2f} ms" for k, m in ms.items()] + ([f"shell baseline {median(base):.2f} ms"] if base else [])
    return "Start-up, medians of the rounds' medians: " + ", ".join(parts) + "."


def judge(mine, peers):
    ratios = [r for r, _, _ in mine]
    if not ratios:
        return None, "not measured"
    m, worst = median(ratios), max(ratios)
    return m <= MAX_MEDIAN and worst <= MAX_ROUND, f"median {m:.2f}, worst round {worst:.2f}"


FIGURE = Figure(
    key="start_up",
    title="start-up / shell baseline: median, worst round",
    goal="≤ 1.2x median, ≤ 1.5x in every round",
    how="The time from the `new-window` command to the arrival of the last output before the first "
        "`capture-pane` that shows the whole first screen. The baseline is `sh -c 'printf READY; read x'`: "
        "one exec, like every program here, each started as `env PROGRAM ARGS` with no shell in between. "
        "Each round starts every program the same number of times, taking turns, each turn in an order "
        "of its own (so that no program always follows the same one); the round's ratio is the "
        "program's median over the baseline's median of that round, and the cell gives the median and the "
        "highest of the rounds' ratios.",
    sample=sample,
    cell=cell,
    judge=judge,
    detail=detail)
