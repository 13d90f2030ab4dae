from bench.figures import Figure, median
from bench.floor import times

MAX_MEDIAN = 1.2
MAX_ROUND = 1.5


def ratio(starts, key):
    if not starts or not starts.get(key) or not starts.get("baseline"):
        return None
    return median(starts[key]) / median(starts["baseline"]), median(starts[key]), median(starts["baseline"])


def sample(rnd, program):
    """This round's ratios, in a pseudo-terminal (judged) and in a tmux pane
    (shown beside), each with the program's and the baseline's medians."""
    in_pty, in_pane = ratio(rnd.pty_starts(), program.key), ratio(rnd.starts(), program.key)
    if in_pty is None and in_pane is None:
        return None
    return (*(in_pty or (None,) * 3), *(in_pane or (None,) * 3))


def ratios(values, at):
    """Samples saved before start-up had two places hold three values, the
    pane's: those give nothing here."""
    return [v[at] for v in values if len(v) == 6 and v[at] is not None]


def cell(values):
    judged, pane = ratios(values, 0), ratios(values, 3)
    if not judged:
        return "-"
    text = f"{median(judged):.2f}, worst {max(judged):.2f}"
    return text + (f"; in a tmux pane {median(pane):.2f}, worst {max(pane):.2f}" if pane else "")


def detail(values):
    """The medians in ms, the baseline's included, in both places."""
    lines = []
    for where, own, base in (("in a pseudo-terminal", 1, 2), ("in a tmux pane", 4, 5)):
        ms = {k: median(ratios(v, own)) for k, v in values.items() if ratios(v, own)}
        bases = [b for v in values.values() for b in ratios(v, base)]
        parts = [f"{k} {m:.2f} ms" for k, m in ms.items()] + (
            [f"shell baseline {median(bases):.2f} ms"] if bases else [])
        if parts:
            lines.append(f"Start-up {where}, medians of the rounds' medians: " + ", ".join(parts) + ".")
    return " ".join(lines)


def versus_floor(values, floor):
    """In a pseudo-terminal: the median of the rounds' medians against the floor's."""
    own, floors = ratios(values, 1), ratios(floor, 1)
    return times(median(own) if own else None, median(floors) if floors else None)


def judge(mine, peers, floor):
    judged = ratios(mine, 0)
    if not judged:
        return None, "not measured"
    m, worst = median(judged), max(judged)
    versus = versus_floor(mine, floor)
    return m <= MAX_MEDIAN and worst <= MAX_ROUND, f"median {m:.2f}, worst round {worst:.2f}" + (
        f"; {versus}" if versus else "")


FIGURE = Figure(
    key="start_up",
    title="start-up / shell baseline: median, worst round",
    goal="≤ 1.2x median, ≤ 1.5x in every round",
    how="The time from the start of a program to the arrival of the output after which its first whole "
        "screen shows. Judged in a pseudo-terminal of the benchmark's own, 80x25, with the panes' environment "
        "(TERM=tmux-256color), the pseudo-terminal its standard input, output and error in a session of its "
        "own (with no controlling terminal, which none of the programs needs to start): from `posix_spawn` "
        "to the arrival of the piece of output after which a model of the terminal fed the same bytes shows "
        "the first screen, the output read as it comes, the screen worked out after. Shown beside it, the "
        "same in a tmux pane: from the `new-window` command to the arrival of the last output before the "
        "first `capture-pane` that shows the whole first screen. In control mode "
        "tmux 3.3 escapes each byte of a pane's output for the client with a call of its own, about 0.2 µs "
        "a byte here: there the figure weighs the first screen's bytes more than the start (a shell printing "
        "giroscopio's 2,895 bytes takes as long as giroscopio, 0.5 ms more than the baseline, and 2,000 bytes "
        "of cursor moves that write no cell as long as 2,000 blanks), and those bytes have a figure of their "
        "own. "
        "The baseline is `sh -c 'printf READY; read x'`: one exec, like every program here, each started as "
        "`env PROGRAM ARGS` with no shell in between. Each round starts every program the same number of "
        "times in each place, taking turns, each turn in an order of its own (so that no program always "
        "follows the same one); the round's ratio is the program's median over the baseline's median of that "
        "round, and the cell gives the median and the highest of the rounds' ratios. A start that shows no "
        "first screen is noted and left out. The floor (`tools/bench/floor.c`, a dynamic C program) starts "
        "in the same turns and writes giroscopio's own first screen, taken from the measured build at the "
        "start of the run, in one write; each cell says, in a pseudo-terminal, the median of the rounds' "
        "medians as times the floor's.",
    sample=sample,
    cell=cell,
    judge=judge,
    detail=detail,
    kinds=("giroscopio", "peer", "floor"),
    floor=True,
    versus_floor=versus_floor)
