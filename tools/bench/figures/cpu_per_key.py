from bench.figures import Figure, all_letters, median, sooner_than_every_peer
from bench.floor import times

# The floor's CPU moves with the machine's state as every program's does, so
# the aim is a ratio to it, measured in the same sittings.
AIM_TIMES_FLOOR = 1.1


def pooled(values):
    return median(all_letters(values)) if all_letters(values) else None


def versus_floor(values, floor):
    return times(pooled(values), pooled(floor))


def judge(mine, peers, floor):
    ok, why = sooner_than_every_peer(mine, peers, "µs", 1)
    m, f = pooled(mine), pooled(floor)
    if m is not None and f:
        why += (f"; the aim of {AIM_TIMES_FLOOR:g}x the floor {'met' if m / f <= AIM_TIMES_FLOOR else 'missed'} "
                f"({m / f:.2f}x, the floor {f:.0f} µs)")
    elif m is not None:
        why += "; the floor not measured"
    return ok, why


FIGURE = Figure(
    key="cpu_per_key",
    title="CPU per key at line entry",
    goal=f"below every peer; aim {AIM_TIMES_FLOOR:g}x the floor",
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
        "key to screen. The floor (`tools/bench/floor.c`, built for the run: it polls, reads the key and "
        "writes it back, one cell's bytes) types in the same sittings, and each cell says its median as times "
        "the floor's; the aim is a ratio to the floor, which moves with the machine's state as every program "
        "does.",
    sample=lambda rnd, p: rnd.line_entry(p) and {"round": rnd.number, "letters": rnd.line_entry(p).cpu_us},
    cell=lambda v: f"{median(all_letters(v)):.0f} µs" if all_letters(v) else "-",
    judge=judge,
    kinds=("giroscopio", "peer", "floor"),
    floor=True,
    versus_floor=versus_floor)
