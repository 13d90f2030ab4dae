from bench.figures import Figure, all_letters, median, sooner_than_every_peer

AIM_US = 50.0


def judge(mine, peers):
    ok, why = sooner_than_every_peer(mine, peers, "µs", 1)
    m = median(all_letters(mine))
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
        "alike. Every program is held to one and the same CPU (the last the benchmark may use, named under "
        "\"The run\"), set with `sched_setaffinity` as its pane starts: how soon a program wakes for a key "
        "depends on the CPU it sleeps on (on this machine the same build answered in 125 µs on one CPU and "
        "in 220 µs on another, in a bare pseudo-terminal), and the scheduler draws that afresh for each "
        "program and sitting, a luck that outweighed every difference between the programs. For each "
        "letter the process's run time is read from "
        "`/proc/PID/task/*/schedstat` (user and system, in ns) before the key is sent and after its answer; "
        "the cell is the median over all letters of all rounds. The goal is judged letter by letter, as for "
        "key to screen.",
    sample=lambda rnd, p: rnd.line_entry(p) and {"round": rnd.number, "letters": rnd.line_entry(p).cpu_us},
    cell=lambda v: f"{median(all_letters(v)):.0f} µs" if all_letters(v) else "-",
    judge=judge)
