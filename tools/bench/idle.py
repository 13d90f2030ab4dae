"""Every program waiting for a key, each for its own window: giroscopio at
its title and in the final wait of its report, the peers at their first
screen. Runs in a process of its own, with its own tmux server, beside the
other measurements: a waiting program does nothing that they could disturb.

A round starts every STAGGER seconds, so windows of successive rounds overlap;
each process is watched over its own window only."""

import heapq
import multiprocessing
import os
import signal
import threading
import time

from bench import proc, visit
from bench.pane import BenchError, Tmux, pane_env, wait_for, wait_quiet

STAGGER = 20.0
FINAL_WAIT_MARGIN = 2.0  # the final wait ends by itself after 60 s: its window closes before


class Closer:
    """Closes each window at its time, on a thread of its own, so that a
    round being set up never makes an earlier window late."""

    def __init__(self):
        self.cond = threading.Condition()
        self.heap = []
        self.results = []
        self.open = 0
        threading.Thread(target=self._run, daemon=True).start()

    def watch(self, rnd, key, where, pid, window):
        first = proc.sample(pid)
        with self.cond:
            heapq.heappush(self.heap, (first["t"] + window, id(first), rnd, key, where, pid, first))
            self.open += 1
            self.cond.notify_all()

    def _run(self):
        while True:
            with self.cond:
                while not self.heap or self.heap[0][0] > time.monotonic():
                    self.cond.wait(None if not self.heap else max(0.0, self.heap[0][0] - time.monotonic()))
                _, _, rnd, key, where, pid, first = heapq.heappop(self.heap)
            try:
                last = proc.sample(pid)
                result = dict(round=rnd, key=key, where=where, cpu_us=(last["run_ns"] - first["run_ns"]) / 1000.0,
                              wakeups=last["switches"] - first["switches"], window_s=last["t"] - first["t"],
                              hwm_kb=last["hwm_kb"])
            except FileNotFoundError:
                result = dict(round=rnd, key=key, where=where, error="ended before its window closed")
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    break
                if proc.wait_gone(pid, 2) is not None:
                    break
            with self.cond:
                self.results.append(result)
                self.open -= 1
                self.cond.notify_all()

    def wait_all(self, timeout):
        with self.cond:
            return self.cond.wait_for(lambda: self.open == 0, timeout)


def set_up_round(tm, closer, rnd, programs, window, notes):
    for program in programs:
        try:
            pane = tm.new_window(program.command())
            wait_for(tm, pane, program.ready, 20, f"{program.name}'s first screen")
            wait_quiet(tm, pane)
            if program.kind == "giroscopio":
                final = tm.new_window(program.command())
                wait_for(tm, final, program.ready, 20, f"{program.name}'s title")
                wait_quiet(tm, final)
                visit.to_report(tm, final)
                closer.watch(rnd, program.key, "final", final.pid, window - FINAL_WAIT_MARGIN)
            closer.watch(rnd, program.key, "first", pane.pid, window)
        except BenchError as e:
            notes.append(f"idle round {rnd}: {program.name}: {str(e).splitlines()[0]}")


def work(programs, rounds, window, tmp, conn):
    notes = []
    closer = Closer()
    try:
        with Tmux(f"giro-bench-idle-{os.getpid()}", pane_env(tmp)) as tm:
            for rnd in range(1, rounds + 1):
                began = time.monotonic()
                set_up_round(tm, closer, rnd, programs, window, notes)
                if rnd < rounds:
                    time.sleep(max(0.0, began + STAGGER - time.monotonic()))
            if not closer.wait_all(window + 30):
                notes.append("idle: some windows never closed")
    except Exception as e:
        notes.append(f"idle: {e}")
    conn.send(dict(results=closer.results, notes=notes))
    conn.close()


def start(programs, rounds, window, tmp):
    """Starts the idle rounds in the background; the returned function waits
    for them and gives, for each round, {program key: {where: result}}, and
    the notes."""
    ctx = multiprocessing.get_context("fork")
    mine, theirs = ctx.Pipe(duplex=False)
    worker = ctx.Process(target=work, args=(programs, rounds, window, tmp, theirs), daemon=True)
    worker.start()
    theirs.close()

    def finish():
        got = mine.recv() if mine.poll(rounds * STAGGER + window + 300) else dict(results=[], notes=["idle: no answer"])
        worker.join(10)
        by_round = [dict() for _ in range(rounds)]
        for r in got["results"]:
            by_round[r["round"] - 1].setdefault(r["key"], {})[r["where"]] = r
        return by_round, got["notes"]
    return finish
