from bench.figures import Figure, below_every_peer, median, pooled

FIGURE = Figure(
    key="key_to_screen",
    title="key to screen",
    goal="below every peer",
    how="In the same line entry as the CPU per key: from the moment the `send-keys` command is written to "
        "the tmux control client to the arrival of the last `%output` notification of the answer (the "
        "last output before 30 ms of quiet). It includes tmux taking the key in and the program's output "
        "out, alike for every program. The cell is the median over all letters of all rounds.",
    sample=lambda rnd, p: rnd.line_entry(p) and rnd.line_entry(p).screen_ms,
    cell=lambda v: f"{median(pooled(v)):.2f} ms" if pooled(v) else "-",
    judge=lambda mine, peers: below_every_peer(mine, peers, "ms", 2))
