"""The runs of one round that figures read: start-ups side by side, line
entry, and a traced run with the screens it drew. Each is made once per round,
on first use, and kept for the other figures that read it."""

import os
import random
import time
from dataclasses import dataclass
from typing import List, Optional

from bench import bound, proc, pty_start, replay, trace, visit
from bench.pane import KEY_QUIET, BenchError, pane_env, rows_of, wait_for, wait_quiet
from bench.programs import LETTERS, title_ready

CALLS_LETTERS = "GIROSCOPIO"  # typed under strace: each letter's calls are counted
PLAIN_TERM = "tmux-256color"   # the pane's own type: terminfo gives it no bce, so no erase
ERASE_TERM = "xterm-256color"  # bce: blanks may be erased in the current background


@dataclass
class LineEntry:
    cpu_us: List[float]     # per letter: the process's run time
    screen_ms: List[float]  # per letter: key sent to the last output of its answer


@dataclass
class Part:
    writes: int
    bytes: int
    bound: Optional[int]          # giroscopio only: in any order
    reading_bound: Optional[int]  # giroscopio only: in reading order


@dataclass
class Traced:
    total_bytes: int
    first: Optional[Part]   # from the start to the first whole screen
    visit: Optional[Part]   # from the title key back to the whole title


def to_line_entry(tm, pane, program, timeout, how=""):
    """From the start to line entry, each screen gone quiet."""
    wait_for(tm, pane, program.ready, timeout, f"{program.name}'s first screen{how}")
    wait_quiet(tm, pane)
    if program.to_line:
        tm.send(pane, program.to_line)
        wait_for(tm, pane, program.at_line, 10, f"{program.name}'s line entry{how}")
        wait_quiet(tm, pane)


class Round:
    def __init__(self, number, tm, tmp, programs, starts, sittings=1, letters=LETTERS, cpu=None):
        self.number, self.tm, self.tmp = number, tm, tmp
        self.programs = programs  # every program that starts, the baseline too
        self.n_starts, self.sittings, self.letters = starts, sittings, letters
        self.cpu = cpu  # where every program of line entry runs; None: where the scheduler puts it
        self.notes = []
        self.idle = {}
        self._made = {}

    def _once(self, key, make):
        if key not in self._made:
            try:
                self._made[key] = make()
            except BenchError as e:
                self.notes.append(f"round {self.number}: {key[0]} of {key[1]} failed: {str(e).splitlines()[0]}")
                self._made[key] = None
        return self._made[key]

    # ------------------------------------------------------------ start-up

    def starts(self):
        """Start to first whole screen in ms, for every program, the programs
        taking turns so that drift on the machine falls on all alike."""
        return self._once(("start-up", "all"), self._starts)

    def _turns(self, what, programs):
        """The programs in turns of an order of their own, drawn for this round
        and `what`: in a fixed order each program always follows the same one,
        and what that one leaves behind (vim's caches, a binary just paged in)
        weighs on it alike every time."""
        order = random.Random(f"{what} {self.number}")
        return [order.sample(programs, len(programs)) for _ in range(self.n_starts)]

    def _starts(self):
        out = {p.key: [] for p in self.programs}
        for turn in self._turns("pane", self.programs):
            for program in turn:
                pane = self.tm.new_window(program.command())
                _, t_cap = wait_for(self.tm, pane, program.ready, 20, f"{program.name}'s first screen")
                out[program.key].append((self.tm.last_output(pane, before=t_cap) - pane.t0) * 1000.0)
                wait_quiet(self.tm, pane, KEY_QUIET)
                self.tm.kill(pane)
                proc.wait_gone(pane.pid, 5)
        return out

    def pty_starts(self):
        """The same in a pseudo-terminal of the benchmark's own, in turns of
        an order of their own again; a start that shows no first screen is
        noted and left out."""
        return self._once(("start-up in a pseudo-terminal", "all"), self._pty_starts)

    def _pty_starts(self):
        out = {p.key: [] for p in self.programs}
        env = pane_env(self.tmp)
        for turn in self._turns("pseudo-terminal", self.programs):
            for program in turn:
                try:
                    out[program.key].append(pty_start.start_ms(program, env))
                except BenchError as e:
                    self.notes.append(f"round {self.number}: a start of {program.name} in a pseudo-terminal "
                                      f"failed: {str(e).splitlines()[0]}")
        return out

    # ------------------------------------------------------------ line entry

    def line_entry(self, program):
        """The letters typed at line entry, every program's side by side."""
        entries = self._once(("line entry", "all"), self._line_entries)
        return entries and entries.get(program.key)

    def _line_entries(self):
        """The letters of every sitting, one list per program. A program that
        fails in a sitting is noted and leaves the round's line entry."""
        typing = [p for p in self.programs if p.kind != "baseline"]
        out = {p.key: LineEntry([], []) for p in typing}
        for sitting in range(1, self.sittings + 1):
            for program, why in self._sitting(sitting, [p for p in typing if p.key in out], out):
                self.notes.append(f"round {self.number}: line entry of {program.name} failed: {why}")
                del out[program.key]
        return out

    def _sitting(self, sitting, typing, out):
        """Every program waits at line entry in a pane of its own, and each
        letter is typed into all of them, in an order drawn for that letter,
        before the next. The time a key takes drifts by a factor of two
        within a round on a shared machine; typed side by side, every
        program meets the same drift. Every program runs on the round's one
        CPU, if it has one. Returns the programs that failed, and why."""
        tm = self.tm
        panes, failed = {}, {}

        def fail(program, e):
            failed[program.key] = (program, str(e).splitlines()[0])

        try:
            for program in self._turns(f"line entry {sitting}", typing)[0]:
                try:
                    pane = panes[program.key] = tm.new_window(program.command())
                    if self.cpu is not None:
                        proc.pin(pane.pid, self.cpu)
                    to_line_entry(tm, pane, program, 20)
                except BenchError as e:
                    fail(program, e)
            order = random.Random(f"letters {self.number} {sitting}")
            for c in self.letters:
                left = [p for p in typing if p.key not in failed]
                for program in order.sample(left, len(left)):
                    pane = panes[program.key]
                    try:
                        before = proc.sample(pane.pid)
                        t = tm.send(pane, [c])
                        tm.first_output_after(pane, t)
                        last = wait_quiet(tm, pane, KEY_QUIET)
                        after = proc.sample(pane.pid)
                    except (BenchError, OSError) as e:  # OSError: the process has gone
                        fail(program, e)
                        continue
                    out[program.key].cpu_us.append((after["run_ns"] - before["run_ns"]) / 1000.0)
                    out[program.key].screen_ms.append((last - t) * 1000.0)
            return list(failed.values())
        finally:
            for pane in panes.values():
                tm.kill(pane)
                proc.wait_gone(pane.pid, 5)

    # ------------------------------------------------------------ calls per key

    def calls_per_key(self, program):
        """The system calls of each key at line entry, every call traced."""
        return self._once(("calls per key", program.name), lambda: self._calls_per_key(program))

    def _calls_per_key(self, program):
        tm = self.tm
        logfile = os.path.join(self.tmp, f"calls-{program.key}-{self.number}.log")
        pane = tm.new_window(["env"] + trace.every_call_argv(logfile, program.argv))
        try:
            to_line_entry(tm, pane, program, 30, " under strace")
            began = time.time()
            for c in CALLS_LETTERS:
                t = tm.send(pane, [c])
                tm.first_output_after(pane, t)
                wait_quiet(tm, pane, KEY_QUIET)
        finally:
            tm.kill(pane)
            proc.wait_gone(pane.pid, 5)
        counts = trace.calls_per_key(logfile, pane.tty, began)
        if not counts:
            raise BenchError(f"no key of {program.name} read under strace")
        return counts

    # ------------------------------------------------------------ traced runs

    def traced(self, program, term):
        return self._once((f"traced run ({term})", program.name), lambda: self._traced(program, term))

    def _traced(self, program, term):
        tm = self.tm
        logfile = os.path.join(self.tmp, f"strace-{program.key}-{term}-{self.number}.log")
        pane = tm.new_window(["env", f"TERM={term}"] + trace.argv(logfile, program.argv))
        notes = self.notes
        title_key = last_screen = None
        try:
            wait_for(tm, pane, program.ready, 30, f"{program.name}'s first screen under strace")
            wait_quiet(tm, pane)
            oflag = replay.tty_oflag(pane.tty)
            if program.kind == "giroscopio":
                title_key = time.time()
                visit.to_report(tm, pane)
                visit.press(tm, pane, ["x"], until=title_ready)
                wait_quiet(tm, pane)
                last_screen = tm.capture(pane)[0]
                tm.send(pane, ["Escape"])
            else:
                tm.kill(pane)
            if proc.wait_gone(pane.pid, 15) is None:
                raise BenchError(f"{program.name} under strace did not end")
        finally:
            tm.kill(pane)
        log = trace.calls(logfile, pane.tty)
        writes = trace.writes(log)
        steps = replay.steps_of([d for _, d in writes])
        texts = replay.play(tm, self.tmp, steps, oflag, f"{program.key}-{term}-{self.number}")
        costs = reading = None
        if program.kind == "giroscopio":
            cells, differ = replay.model(steps, oflag, texts)
            costs = bound.steps(cells)
            reading = bound.reading_steps(cells)
            if differ:
                notes.append(f"round {self.number}: the terminal model's text differs from tmux's for "
                             f"{program.name} ({term}) after {len(differ)} of {len(steps)} writes, from the "
                             f"{differ[0] + 1}th on")

        def part(start, end):
            members = [w for s in steps[start:end] for w in s[1]]
            return Part(writes=len(members), bytes=sum(len(writes[w][1]) for w in members),
                        bound=sum(c[1] for c in costs[start:end]) if costs else None,
                        reading_bound=sum(reading[start:end]) if reading else None)

        first = next((i for i in range(1, len(texts)) if program.ready(texts[i])), None)
        if first is None:
            notes.append(f"round {self.number}: the replay of {program.name} ({term}) never showed its first screen")
        visit_part = None
        if title_key is not None:
            start = next((i for i, (_, members) in enumerate(steps) if writes[members[0]][0] > title_key), None)
            back = None if start is None else next(
                (i for i in range(start + 1, len(texts)) if title_ready(texts[i])), None)
            if back is None:
                notes.append(f"round {self.number}: the replay of {program.name} ({term}) never came back to the title")
            else:
                visit_part = part(start, back)
                if [r.rstrip() for r in rows_of(texts[back])] != [r.rstrip() for r in rows_of(last_screen)]:
                    notes.append(f"round {self.number}: the replay of {program.name} ({term}) differs from "
                                 "the real pane back at the title")
        return Traced(total_bytes=sum(len(d) for _, d in writes), first=part(0, first) if first else None,
                      visit=visit_part)
