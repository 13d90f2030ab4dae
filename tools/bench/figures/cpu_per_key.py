from bench.figures import Figure, below_every_peer, median, pooled

AIM_US = 50.0


def judge(mine, peers):
    ok, why = below_every_peer(mine, peers, "µs", 0)
    m = median(pooled(mine))
    if m is not None:
        why += f"; the aim of {AIM_US:.0f} µs {'met' if m <= AIM_US else 'missed'}"
    return ok, why


FIGURE = Figure(
    key="cpu_per_key",
    title="CPU per key at line entry",
    goal="below every peer; aim 50 µs",
    how="In each sitting of a round, every program is started afresh and waits at line entry, side by side "
        "in panes of the same tmux server: giroscopio at the name of the patient card (after `x` on the "
        "title), dialog and whiptail in an input box, vim in insert mode (after `i`). The letters "
        "`GIROSCOPIO` are typed twice over, one at a time, each letter into every program, in an order drawn "
        "for that letter, before the next letter; each key waits for the answer to the one before to go quiet "
        "(30 ms without output). So a drift of the machine's speed within a round falls on every program "
        "alike. For each letter the process's run time is read from "
        "`/proc/PID/task/*/schedstat` (user and system, in ns) before the key is sent and after its answer; "
        "the cell is the median over all letters of all rounds.",
    sample=lambda rnd, p: rnd.line_entry(p) and rnd.line_entry(p).cpu_us,
    cell=lambda v: f"{median(pooled(v)):.0f} µs" if pooled(v) else "-",
    judge=judge)
