"""What /proc says of a process: its state, its children, its CPU time,
context switches and peak memory; and the CPU it may run on."""

import os
import time


def state(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return None


def gone(pid):
    return state(pid) in (None, "Z", "X")


def wait_gone(pid, timeout):
    deadline = time.monotonic() + timeout
    while not gone(pid):
        if time.monotonic() > deadline:
            return None
        time.sleep(0.0002)
    return time.monotonic()


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(x) for x in f.read().split()]
    except FileNotFoundError:
        return []


def sample(pid):
    """Run time of all threads in ns (schedstat), context switches, and VmHWM
    in kB. Raises FileNotFoundError when the process has gone."""
    run_ns = switches = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                run_ns += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except FileNotFoundError:
            pass
    hwm_kb = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                hwm_kb = int(line.split()[1])
    return dict(run_ns=run_ns, switches=switches, hwm_kb=hwm_kb, t=time.monotonic())


def line_entry_cpu():
    """The one CPU that every program runs on at line entry: the last that
    the benchmark may use; None on a machine of one CPU.

    A key's answer waits for the program to wake, and how long that takes
    depends on the CPU it sleeps on: here the same build answered in 125 µs
    on one CPU and in 220 µs on another, the scheduler choosing afresh for
    every sitting. Left to it, that luck outweighs every difference between
    the programs; on one CPU for all, each meets the same."""
    cpus = sorted(os.sched_getaffinity(0))
    return cpus[-1] if len(cpus) > 1 else None


def pin(pid, cpu):
    """Keeps every thread of the process, and what it starts, on `cpu`. A
    process that has gone already is left to the wait for its screen."""
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return
    for tid in tids:
        try:
            os.sched_setaffinity(int(tid), {cpu})
        except ProcessLookupError:
            pass
