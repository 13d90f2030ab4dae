from bench.figures import Figure, median
from bench.floor import times


def sample(rnd, program):
    counts = rnd.calls_per_key(program)
    return counts and {"round": rnd.number, "letters": counts}


def calls(values):
    return [c for v in values for c in v["letters"]]


def cell(values):
    got = calls(values)
    return f"{median(got):g}" if got else "-"


def versus_floor(values, floor):
    return times(median(calls(values)) if calls(values) else None, median(calls(floor)) if calls(floor) else None)


def judge(mine, peers, floor):
    if not calls(mine):
        return None, "not measured"
    m = median(calls(mine))
    said = f"{m:g} calls a key"
    if calls(floor):
        said += f" against the floor's {median(calls(floor)):g}"
    return None, said + "; shown, not judged"


FIGURE = Figure(
    key="calls_per_key",
    title="system calls per key at line entry",
    goal="- (shown beside the floor)",
    how="Each program is started once a round under `strace -f` (every system call, by every process it "
        "starts), brought to line entry as for the CPU per key, and the letters `GIROSCOPIO` are typed one at "
        "a time, each once the answer to the one before has gone quiet. A key's calls are those from the read "
        "that took it from the terminal to the read that took the next: the floor makes three (the poll that "
        "waits, the read, the write). The cell is the median over all letters of all rounds. strace slows "
        "every call, so no time is taken from these runs.",
    sample=sample,
    cell=cell,
    judge=judge,
    kinds=("giroscopio", "peer", "floor"),
    floor=True,
    versus_floor=versus_floor)
