from bench.figures import Figure, all_letters, median, sooner_than_every_peer
from bench.floor import times


def pooled(values):
    return median(all_letters(values)) if all_letters(values) else None


FIGURE = Figure(
    key="key_to_screen",
    title="key to screen",
    goal="below every peer",
    how="In the same line entry as the CPU per key: from the moment the `send-keys` command is written to "
        "the tmux control client to the arrival of the last `%output` notification of the answer (the "
        "last output before 30 ms of quiet). It includes tmux taking the key in and the program's output "
        "out, alike for every program. The cell is the median over all letters of all rounds. The goal is "
        "judged letter by letter: for each peer, the median over all letters of giroscopio's time less the "
        "peer's for the same letter, typed within the same moment, must be below zero. The machine's "
        "speed drifts by a factor of two from round to round, alike for every program, and the letters of "
        "all rounds pooled fall in a fast and a slow spell; their median lies between the two, where a "
        "handful of letters move it by more than the programs differ, and the difference at the same "
        "letter leaves the drift out. The floor types in the same sittings; each cell says its median as "
        "times the floor's.",
    sample=lambda rnd, p: rnd.line_entry(p) and {"round": rnd.number, "letters": rnd.line_entry(p).screen_ms},
    cell=lambda v: f"{median(all_letters(v)):.2f} ms" if all_letters(v) else "-",
    judge=lambda mine, peers, floor: sooner_than_every_peer(mine, peers, "ms", 3),
    kinds=("giroscopio", "peer", "floor"),
    floor=True,
    versus_floor=lambda values, floor: times(pooled(values), pooled(floor)))
