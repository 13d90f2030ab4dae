from bench.figures import Figure


def sample(rnd, program):
    got = rnd.idle.get(program.key, {})
    return {where: (r["cpu_us"], r["wakeups"]) for where, r in got.items() if "cpu_us" in r} or None


def worst(values, where):
    seen = [v[where] for v in values if v and where in v]
    return (max(c for c, _ in seen), max(w for _, w in seen)) if seen else None


def cell(values):
    parts = []
    for where, label in (("first", ""), ("final", "final wait ")):
        w = worst(values, where)
        if w:
            parts.append(f"{label}{w[0]:.0f} µs / {w[1]}")
    return "; ".join(parts) if parts else "-"


def judge(mine, peers):
    title, final = worst(mine, "first"), worst(mine, "final")
    if not title or not final:
        return None, "not measured"
    return title == (0, 0) and final == (0, 0), \
        f"at most {title[0]:.0f} µs / {title[1]} at the title, {final[0]:.0f} µs / {final[1]} in the final wait"


FIGURE = Figure(
    key="idle",
    title="idle on the title and in the final wait: CPU / wake-ups (worst round)",
    goal="0 / 0",
    how="Each program waits in a pane of a tmux server of its own: giroscopio at its title and, in a second "
        "pane, in the final wait of its report (reached through a whole visit), the peers at their first "
        "screen. The process's run time (`/proc/PID/task/*/schedstat`) and its voluntary and involuntary "
        "context switches (`/proc/PID/task/*/status`) are read once its wait has gone quiet and again at the "
        "end of the window: 60 s at the title and for the peers, 58 s in the final wait, which ends by itself "
        "at 60 s. These rounds run in a process of their own beside the others, one starting every 20 s; "
        "the cell gives the highest figures of all rounds (without a label: the title, or the peer's first "
        "screen).",
    sample=sample,
    cell=cell,
    judge=judge,
    background=True)
