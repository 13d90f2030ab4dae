from bench.figures import Figure, median

MAX_MIB = 2.3


def sample(rnd, program):
    # giroscopio's peak is that of a whole visit, in its final wait
    got = rnd.idle.get(program.key, {}).get("final" if program.kind == "giroscopio" else "first", {})
    return got.get("hwm_kb")


def judge(mine, peers):
    if not mine:
        return None, "not measured"
    m = median(mine) / 1024
    return m <= MAX_MIB, f"{m:.2f} MiB, at most {max(mine) / 1024:.2f} MiB"


FIGURE = Figure(
    key="peak_memory",
    title="peak memory (VmHWM)",
    goal="≤ 2.3 MiB",
    how="VmHWM from `/proc/PID/status`, the most memory the process has held, read in the idle rounds at the "
        "end of each window: for giroscopio in the final wait of its report, after a whole visit; for the "
        "peers at their first screen. The cell is the median of the rounds, in MiB (1,048,576 bytes).",
    sample=sample,
    cell=lambda v: f"{median(v) / 1024:.2f} MiB" if v else "-",
    judge=judge,
    background=True)
