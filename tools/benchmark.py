#!/usr/bin/env python3
"""Measures giroscopio beside its peers, each in an 80x25 tmux pane.

The peers: a `dialog --menu`, a `whiptail --menu`, Emacs's doctor
(`emacs -nw -Q --eval '(doctor)'`) and a baseline that only prints a word and
sleeps (`sh -c 'printf READY; exec sleep 60'`). Each round measures, for every
program, how long it takes to show its first whole screen, how fast it answers
a key and an ending key, what it costs while it waits for a key, its peak
memory, and the bytes it sends. Once per run it also checks the terminal after
each way out (ending key, SIGTERM, SIGHUP, SIGINT, SIGTSTP then fg).

    tools/benchmark [--rounds N] [--quick] [--json FILE] [--markdown FILE]

Missing peers (dialog, whiptail, emacs-nox, strace) are installed with
apt-get first. The program is built into build-bench/ when it is not there.
"""

import argparse
import collections
import json
import os
import platform
import re
import select
import shlex
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
COLS, ROWS = 80, 25
CELLS = COLS * ROWS
QUIET = 0.25          # seconds without output after which a screen counts as done
KEY_QUIET = 0.03      # the same after a key that answers with a small change
FULL_WINDOW = 58.0    # the idle window: the final wait and the baseline end by themselves at 60 s
QUICK_WINDOW = 5.0
PEERS_APT = [("dialog", "dialog"), ("whiptail", "whiptail"), ("emacs", "emacs-nox"), ("strace", "strace")]
MENU_ARGS = ["--menu", "Scegliere una voce", "15", "50", "4",
             "1", "Uno", "2", "Due", "3", "Tre", "4", "Quattro"]
TITLE_FRAME = [
    "***********************",
    "*                     *",
    "*  I L   D O T T O R  *",
    "*                     *",
    "* G I R O S C O P I O *",
    "*                     *",
    "***********************",
]
TITLE_PROMPT = "  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare."


class BenchError(Exception):
    pass


def log(msg):
    print(msg, flush=True)


# ---------------------------------------------------------------- screens

def rows_of(text):
    lines = text.split("\n")
    return lines + [""] * (ROWS - len(lines))


def title_ready(text):
    rows = rows_of(text)
    if rows[1].rstrip() != TITLE_PROMPT:
        return False
    return all(rows[6 + i][27:27 + len(line)] == line for i, line in enumerate(TITLE_FRAME))


def menu_ready(text):
    return "Quattro" in text and "<Cancel>" in text


TARGETS = [
    # name, argv (None: the program), first whole screen, key that answers,
    # what the answer shows, keys that end it after the answer, ending keys
    dict(name="giroscopio", argv=None, ready=title_ready,
         answer=["x"], answered=lambda s: "NOME:" in s, end_after_answer=["C-c"],
         end=["Escape"], end_label="ESC"),
    dict(name="dialog", argv=["dialog"] + MENU_ARGS, ready=menu_ready,
         answer=["Down"], answered=None, end_after_answer=["Escape"],
         end=["Escape"], end_label="ESC"),
    dict(name="whiptail", argv=["whiptail"] + MENU_ARGS, ready=menu_ready,
         answer=["Down"], answered=None, end_after_answer=["Escape"],
         end=["Escape"], end_label="ESC"),
    dict(name="emacs", argv=["emacs", "-nw", "-Q", "--eval", "(doctor)"],
         ready=lambda s: "psychotherapist" in s and "*doctor*" in s,
         answer=["a"], answered=None, end_after_answer=["C-x", "C-c"],
         end=["C-x", "C-c"], end_label="C-x C-c"),
    dict(name="baseline", argv=["sh", "-c", "printf READY; exec sleep 60"],
         ready=lambda s: "READY" in s,
         answer=None, answered=None, end_after_answer=None, end=None, end_label="-"),
]


def tmux_quote(word):
    return "'" + word.replace("'", "'\"'\"'") + "'"


class Pane:
    def __init__(self, pane_id, pid, tty, t0):
        self.id, self.pid, self.tty, self.t0 = pane_id, pid, tty, t0


def unescape_output(data):
    return re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), data)


class Tmux:
    """A private tmux server with one control-mode client: commands go through
    the client, and its %output notifications time every pane's output."""

    def __init__(self, name, env, term):
        self.base = ["tmux", "-L", name, "-f", "/dev/null"]  # base[2] names the socket
        self.env = env
        subprocess.run(self.base + [
            "new-session", "-d", "-s", "bench", "-x", str(COLS), "-y", str(ROWS), "sleep 100000000",
            ";", "set", "-s", "escape-time", "0",
            ";", "set", "-g", "status", "off",
            ";", "set", "-g", "default-size", f"{COLS}x{ROWS}",
            ";", "set", "-g", "automatic-rename", "off",
            ";", "set", "-g", "default-terminal", term,
        ], env=env, check=True, capture_output=True)
        self.cond = threading.Condition()
        self.blocks = []
        self.outputs = collections.defaultdict(list)
        self.dead = False
        self.proc = subprocess.Popen(self.base + ["-C", "attach", "-t", "bench"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, bufsize=0)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        with self.cond:
            if not self.cond.wait_for(lambda: self.blocks or self.dead, 10):
                raise BenchError("tmux control client did not attach")

    def _read(self):
        fd = self.proc.stdout.fileno()
        pending = b""
        block = None
        while True:
            try:
                chunk = os.read(fd, 1 << 16)
            except OSError:
                chunk = b""
            t = time.monotonic()
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            with self.cond:
                for line in lines:
                    if block is not None:
                        if line.startswith(b"%end ") or line.startswith(b"%error "):
                            self.blocks.append((line.startswith(b"%end "), block, t))
                            block = None
                        else:
                            block.append(line)
                    elif line.startswith(b"%begin "):
                        block = []
                    elif line.startswith(b"%output "):
                        parts = line.split(b" ", 2)
                        data = unescape_output(parts[2]) if len(parts) > 2 else b""
                        self.outputs[parts[1].decode()].append((t, len(data)))
                    elif line.startswith(b"%exit"):
                        self.dead = True
                self.cond.notify_all()
        with self.cond:
            self.dead = True
            self.cond.notify_all()

    def ctl(self, command, timeout=10.0):
        with self.cond:
            n = len(self.blocks)
        t = time.monotonic()
        os.write(self.proc.stdin.fileno(), (command + "\n").encode())
        with self.cond:
            if not self.cond.wait_for(lambda: len(self.blocks) > n or self.dead, timeout) or len(self.blocks) <= n:
                raise BenchError(f"tmux did not answer: {command[:80]}")
            ok, lines, t_end = self.blocks[n]
        if not ok:
            raise BenchError(f"tmux refused {command[:80]!r}: {b' '.join(lines).decode(errors='replace')}")
        return t, lines, t_end

    def new_window(self, argv):
        t, lines, _ = self.ctl("new-window -d -P -F " + tmux_quote("#{pane_id} #{pane_pid} #{pane_tty}") + " "
                               + " ".join(tmux_quote(a) for a in argv))
        pane_id, pid, tty = lines[0].decode().split()
        return Pane(pane_id, int(pid), tty, t)

    def capture(self, pane, escapes=False):
        flags = "-p -e -N" if escapes else "-p"
        _, lines, t_end = self.ctl(f"capture-pane {flags} -t {pane.id}")
        return "\n".join(l.decode("utf-8", errors="replace") for l in lines), t_end

    def display(self, pane, fmt):
        _, lines, _ = self.ctl(f"display -p -t {pane.id} " + tmux_quote(fmt))
        return lines[0].decode() if lines else ""

    def send(self, pane, keys, literal=False):
        wall = time.time()
        flag = "-l " if literal else ""
        t, _, _ = self.ctl(f"send-keys {flag}-t {pane.id} " + " ".join(tmux_quote(k) for k in keys))
        return t, wall

    def kill_window(self, pane):
        try:
            self.ctl(f"kill-pane -t {pane.id}")
        except BenchError:
            pass

    def last_output(self, pane, before=None):
        with self.cond:
            times = [t for t, _ in self.outputs[pane.id] if before is None or t <= before]
        return times[-1] if times else None

    def first_output_after(self, pane, t0, timeout=5.0):
        def found():
            return next((t for t, _ in reversed(self.outputs[pane.id]) if t > t0), None) is not None
        with self.cond:
            if not self.cond.wait_for(found, timeout):
                raise BenchError(f"no output from {pane.id} after a key")
            return min(t for t, _ in self.outputs[pane.id] if t > t0)

    def close(self):
        try:
            subprocess.run(self.base + ["kill-server"], env=self.env, capture_output=True, timeout=10)
        except Exception:
            pass
        try:
            self.proc.kill()
        except Exception:
            pass
        socket_dir = os.environ.get("TMUX_TMPDIR", "/tmp") + f"/tmux-{os.getuid()}"
        try:
            os.unlink(os.path.join(socket_dir, self.base[2]))
        except OSError:
            pass


def wait_for(tm, pane, pred, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        text, t_end = tm.capture(pane)
        if pred(text):
            return text, t_end
        if time.monotonic() > deadline:
            raise BenchError(f"timed out waiting for {what}; the pane shows:\n{text}")
        time.sleep(0.002)


def wait_quiet(tm, pane, quiet=QUIET, timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        last = tm.last_output(pane) or pane.t0
        now = time.monotonic()
        if now - last >= quiet:
            return last
        if now > deadline:
            raise BenchError(f"{pane.id} never went quiet")
        time.sleep(min(quiet - (now - last), 0.02) + 0.0005)


def proc_state(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return None


def gone(pid):
    return proc_state(pid) in (None, "Z", "X")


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


def proc_sample(pid):
    """CPU ticks (utime+stime), run time in ns, context switches and VmHWM (kB)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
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
    hwm = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                hwm = int(line.split()[1])
    return dict(ticks=ticks, run_ns=run_ns, switches=switches, hwm_kb=hwm, t=time.monotonic())


TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")


# ---------------------------------------------------------------- strace logs

STRACE_LINE = re.compile(
    r"^(\d+)\s+(\d+\.\d+)\s+(read|write|writev|exit_group)\((.*)\)\s+=\s+(-?\d+|\?)(?:[^<]*)(?:<(\d+\.\d+)>)?\s*$")
FD_ARG = re.compile(r"^(\d+)<([^>]*)>")
HEX = re.compile(r"\\x([0-9a-f]{2})")


def parse_strace(path, tty=None):
    """Calls to the terminal `tty` (any terminal when None) as (name, end time,
    bytes); the first process's exit_group as ('exit', time, b'')."""
    calls = []
    main_pid = None
    unfinished = {}
    with open(path, errors="replace") as f:
        for raw in f:
            line = raw.rstrip("\n")
            m0 = re.match(r"^(\d+)\s+(\d+\.\d+)\s+(.*)$", line)
            if not m0:
                continue
            pid, ts, rest = m0.groups()
            if rest.endswith("<unfinished ...>"):
                unfinished[pid] = (ts, rest[: -len("<unfinished ...>")].rstrip())
                continue
            mres = re.match(r"^<\.\.\. (\w+) resumed>(.*)$", rest)
            if mres and pid in unfinished:
                ts0, head = unfinished.pop(pid)
                ts, rest = ts0, head + mres.group(2)
            m = STRACE_LINE.match(f"{pid} {ts} {rest}")
            if not m:
                continue
            pid_, ts, name, args, ret, dur = m.groups()
            main_pid = main_pid or pid_
            start = float(ts)
            end = start + float(dur or 0)
            if name == "exit_group":
                if pid_ == main_pid:
                    calls.append(("exit", start, b""))
                continue
            fdm = FD_ARG.match(args)
            if not fdm:
                continue
            fd_path = bytes(int(h, 16) for h in HEX.findall(fdm.group(2))).decode(errors="replace") \
                if "\\x" in fdm.group(2) else fdm.group(2)
            ours = fd_path == "/dev/tty" or (fd_path == tty if tty else fd_path.startswith("/dev/pts/"))
            if not ours:
                continue
            if ret == "?" or int(ret) <= 0:
                continue
            if name == "writev":
                data = bytes(int(h, 16) for h in HEX.findall(args))[: int(ret)]
                calls.append(("write", end, data))
                continue
            sm = re.search(r'"((?:\\x[0-9a-f]{2})*)"', args)
            data = bytes(int(h, 16) for h in HEX.findall(sm.group(1))) if sm else b""
            calls.append((name, end, data[: int(ret)]))
    return calls


def strace_argv(logfile, argv):
    return ["strace", "-f", "-ttt", "-T", "-y", "-xx", "-s", "1048576",
            "-e", "trace=read,write,writev,exit_group", "-o", logfile, "--"] + argv


def answer_delays(calls, sent):
    """For each key sent (label, wall time): the end of the read that took it
    to the end of the next write to the terminal (or to exit_group for 'end')."""
    delays = collections.defaultdict(list)
    reads = [(t, d) for n, t, d in calls if n == "read"]
    for label, wall in sent:
        r = next((t for t, _ in reads if t >= wall), None)
        if r is None:
            continue
        if label == "end":
            x = next((t for n, t, _ in calls if n == "exit" and t >= r), None)
        else:
            x = next((t for n, t, _ in calls if n == "write" and t > r), None)
        if x is not None:
            delays[label].append((x - r) * 1000.0)
    return delays


# ---------------------------------------------------------------- replay and lower bound

def sequence_complete(data):
    """Whether a chunk ends outside an escape sequence and outside a UTF-8 character."""
    esc = data.rfind(b"\x1b")
    if esc >= 0:
        tail = data[esc:]
        if len(tail) == 1:
            return False
        kind = tail[1:2]
        if kind == b"[":
            if not re.match(rb"^\x1b\[[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]", tail):
                return False
        elif kind in (b"]", b"P", b"_", b"^"):
            if b"\x07" not in tail and b"\x1b\\" not in tail[1:] + b" ":
                if not tail.endswith(b"\x07"):
                    return False
        elif kind in (b"(", b")", b"*", b"+", b"#", b"%"):
            if len(tail) < 3:
                return False
    i = len(data) - 1
    back = 0
    while i >= 0 and back < 4 and (data[i] & 0xC0) == 0x80:
        i -= 1
        back += 1
    if i >= 0 and data[i] >= 0xC0:
        need = 2 if data[i] < 0xE0 else 3 if data[i] < 0xF0 else 4
        if back + 1 < need:
            return False
    return True


def steps_of(writes):
    """Writes grouped into replay steps: a write that ends inside a sequence joins the next."""
    steps, current, members = [], b"", []
    for i, data in enumerate(writes):
        current += data
        members.append(i)
        if sequence_complete(current):
            steps.append((current, members))
            current, members = b"", []
    if current:
        steps.append((current, members))
    return steps


def feeder_main(datafile, ctl_path, ack_path, oflag):
    """Runs in the replay pane: writes one recorded chunk per request, then asks
    the terminal for the cursor position, so the answer proves tmux has taken
    in all of the chunk."""
    attrs = termios.tcgetattr(0)
    attrs[1] = int(oflag)
    attrs[3] &= ~(termios.ICANON | termios.ECHO)
    attrs[6][termios.VMIN] = 1
    attrs[6][termios.VTIME] = 0
    termios.tcsetattr(0, termios.TCSANOW, attrs)
    chunks = []
    with open(datafile, "rb") as f:
        blob = f.read()
    i = 0
    while i < len(blob):
        (n,) = struct.unpack(">I", blob[i:i + 4])
        chunks.append(blob[i + 4:i + 4 + n])
        i += 4 + n
    ctl = open(ctl_path, "rb", buffering=0)
    ack = open(ack_path, "wb", buffering=0)
    cpr = re.compile(rb"\x1b\[\d+;\d+R")
    for chunk in chunks:
        if not ctl.readline():
            return
        data = chunk + b"\x1b[6n"
        while data:
            data = data[os.write(1, data):]
        want = chunk.count(b"\x1b[6n") + 1
        got = b""
        while len(cpr.findall(got)) < want:
            got += os.read(0, 4096)
        ack.write(b"k\n")
    ctl.readline()


def parse_sgr(params, state):
    fg, bg, flags = state
    flags = set(flags)
    parts = [int(p) if p else 0 for p in re.split(r"[;:]", params)] if params else [0]
    i = 0
    while i < len(parts):
        p = parts[i]
        if p == 0:
            fg, bg, flags = None, None, set()
        elif 1 <= p <= 9:
            flags.add(p)
        elif p == 21 or p == 22:
            flags -= {1, 2}
        elif 23 <= p <= 29:
            flags.discard(p - 20)
        elif 30 <= p <= 37:
            fg = ("i", p - 30)
        elif 90 <= p <= 97:
            fg = ("i", p - 90 + 8)
        elif 40 <= p <= 47:
            bg = ("i", p - 40)
        elif 100 <= p <= 107:
            bg = ("i", p - 100 + 8)
        elif p == 39:
            fg = None
        elif p == 49:
            bg = None
        elif p in (38, 48) and i + 1 < len(parts):
            if parts[i + 1] == 5 and i + 2 < len(parts):
                colour = ("i", parts[i + 2])
                i += 2
            elif parts[i + 1] == 2 and i + 4 < len(parts):
                colour = ("rgb", tuple(parts[i + 2:i + 5]))
                i += 4
            else:
                colour = None
                i += 1
            if p == 38:
                fg = colour
            else:
                bg = colour
        i += 1
    return fg, bg, frozenset(flags)


def parse_cells(text):
    """capture-pane -p -e -N output as 2000 cells of (glyph, fg, bg, flags)."""
    state = (None, None, frozenset())
    cells = []
    lines = text.split("\n")
    for r in range(ROWS):
        line = lines[r] if r < len(lines) else ""
        row = []
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b":
                m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
                if m:
                    state = parse_sgr(m.group(1), state)
                    i += len(m.group(0))
                    continue
                m = re.match(r"\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b\[[0-9;?]*[@-~]|\x1b.", line[i:])
                i += len(m.group(0)) if m else 1
                continue
            if unicodedata.combining(ch) and row:
                g, *rest = row[-1]
                row[-1] = (g + ch, *rest)
            else:
                row.append((ch, *state))
                if unicodedata.east_asian_width(ch) in ("W", "F"):
                    row.append(("", *state))
            i += 1
        row += [(" ", None, None, frozenset())] * (COLS - len(row))
        cells.extend(row[:COLS])
    return cells


def looks(cell):
    """What a cell shows: a blank's foreground cannot be seen."""
    glyph, fg, bg, flags = cell
    if glyph in (" ", "") and not (flags & {4, 7, 9}):
        return glyph, None, bg, flags
    return cell


def colour_cost(colour, fg):
    if colour is None:
        return 5                                   # ESC [ 3 9 m
    kind, value = colour
    if kind == "i":
        if value < 8:
            return 5                               # ESC [ 3 n m
        if value < 16:
            return 5 if fg else 6                  # ESC [ 9 n m, ESC [ 1 0 n m
        return 8 + len(str(value))                 # ESC [ 3 8 ; 5 ; n m
    return 8 + len(";".join(str(v) for v in value))  # ESC [ 3 8 ; 2 ; r ; g ; b m


ANY = "any"  # a blank's foreground: whatever the pen has


def pen_cost(pen):
    """The fewest bytes of one SGR that can leave the pen as `pen` from a pen
    that differs from it in a single attribute."""
    fg, bg, flags = pen
    if fg in (None, ANY) and bg is None and not flags:
        return 3                                   # ESC [ m
    costs = [colour_cost(bg, False)] + [4 for _ in flags]   # ESC [ n m
    if fg is not ANY:
        costs.append(colour_cost(fg, True))
    return min(costs)


def may_be_set(pen, earlier):
    """Whether `pen` can be the pen left in force by drawing with `earlier`."""
    if pen[1:] != earlier[1:]:
        return False
    return pen[0] is ANY or earlier[0] is ANY or pen[0] == earlier[0]


def screen_bounds(screens):
    """For each step, a lower bound on the bytes that turn the screen before it
    into the screen after it, as (changed cells, glyph bound, full bound).
    glyph: each changed cell costs its glyph's UTF-8 bytes (a blank one byte:
           no erasing, no repeat, no scrolling).
    full:  glyph, plus one byte for each run of changed cells after the first
           (the cursor has to get there), plus the cheapest SGR for each pen the
           changed cells need, except one pen that the step before may have left
           in force (the dearest such)."""
    out = []
    left = {(None, None, frozenset())}   # a new terminal's pen
    for (_, before), (_, after) in zip(screens, screens[1:]):
        changed = [i for i in range(CELLS) if looks(before[i]) != looks(after[i])]
        if not changed:
            out.append((0, 0, 0))
            continue
        glyph = sum(len(after[i][0].encode()) for i in changed)
        runs = 1 + sum(1 for a, b in zip(changed, changed[1:]) if b != a + 1)
        pens = set()
        for i in changed:
            g, fg, bg, flags = looks(after[i])
            pens.add((ANY if fg is None and g in (" ", "") else fg, bg, flags))
        inked = {p for p in pens if p[0] is not ANY}
        pens = inked | {p for p in pens if p[0] is ANY and not any(may_be_set(q, p) for q in inked)}
        costs = {p: pen_cost(p) for p in pens}
        carried = [costs[p] for p in pens if any(may_be_set(p, q) for q in left)]
        full = glyph + (runs - 1) + sum(costs.values()) - (max(carried) if carried else 0)
        out.append((len(changed), glyph, full))
        left = pens
    return out


def plain_of(text):
    return re.sub(r"\x1b\[[0-9;:]*m", "", text)


def replay(tm, tmp, steps, oflag, tag):
    """Plays recorded writes into a fresh pane, one step at a time, and returns
    the screen (plain text, cells) before the first step and after each."""
    datafile = os.path.join(tmp, f"replay-{tag}.bin")
    with open(datafile, "wb") as f:
        for data, _ in steps:
            f.write(struct.pack(">I", len(data)) + data)
    ctl_path = os.path.join(tmp, f"replay-{tag}.ctl")
    ack_path = os.path.join(tmp, f"replay-{tag}.ack")
    for p in (ctl_path, ack_path):
        if os.path.exists(p):
            os.unlink(p)
        os.mkfifo(p)
    pane = tm.new_window(["env", sys.executable, os.path.abspath(__file__), "--feeder",
                          datafile, ctl_path, ack_path, str(oflag)])
    ack = os.open(ack_path, os.O_RDONLY | os.O_NONBLOCK)
    deadline = time.monotonic() + 10
    ctl = None
    while ctl is None:
        try:
            ctl = os.open(ctl_path, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:
            if time.monotonic() > deadline:
                raise BenchError("the replay pane did not start")
            time.sleep(0.01)
    screens = []
    try:
        text, _ = tm.capture(pane, escapes=True)
        screens.append((plain_of(text), parse_cells(text)))
        for _ in steps:
            os.write(ctl, b"n\n")
            got = b""
            deadline = time.monotonic() + 10
            while b"\n" not in got:
                r, _, _ = select.select([ack], [], [], max(0.0, deadline - time.monotonic()))
                if not r:
                    raise BenchError("the replay pane stopped answering")
                got += os.read(ack, 64)
            text, _ = tm.capture(pane, escapes=True)
            screens.append((plain_of(text), parse_cells(text)))
    finally:
        os.close(ctl)
        os.close(ack)
        tm.kill_window(pane)
    return screens


def tty_oflag(tty):
    fd = os.open(tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return termios.tcgetattr(fd)[1]
    finally:
        os.close(fd)


# ---------------------------------------------------------------- measurements

class Results:
    def __init__(self):
        self.samples = collections.defaultdict(lambda: collections.defaultdict(list))
        self.notes = []
        self.ways = []
        self.depths = []

    def add(self, target, metric, value):
        if value is not None:
            self.samples[target][metric].append(value)


def argv_of(target, binary):
    return [binary] if target["argv"] is None else list(target["argv"])


def measure_start_and_keys(tm, target, binary, reps, res, rnd):
    name = target["name"]
    argv = ["env"] + argv_of(target, binary)
    starts = []
    for _ in range(reps):
        # start, first whole screen, ending key, process gone
        pane = tm.new_window(argv)
        _, t_cap = wait_for(tm, pane, target["ready"], 20, f"{name}'s first screen")
        t_whole = tm.last_output(pane, before=t_cap)
        wait_quiet(tm, pane)
        starts.append((t_whole - pane.t0) * 1000.0)
        if target["end"]:
            t_end, _ = tm.send(pane, target["end"])
            t_gone = wait_gone(pane.pid, 10)
            if t_gone is None:
                raise BenchError(f"{name} did not end after {target['end_label']}")
            res.add(name, "end_gone_ms", (t_gone - t_end) * 1000.0)
        else:
            os.kill(pane.pid, signal.SIGTERM)
            wait_gone(pane.pid, 10)
        tm.kill_window(pane)
        # a key and the first output that answers it
        if target["answer"]:
            pane = tm.new_window(argv)
            wait_for(tm, pane, target["ready"], 20, f"{name}'s first screen")
            wait_quiet(tm, pane)
            t_key, _ = tm.send(pane, target["answer"])
            t_out = tm.first_output_after(pane, t_key)
            res.add(name, "key_tmux_ms", (t_out - t_key) * 1000.0)
            if target["answered"]:
                wait_for(tm, pane, target["answered"], 10, f"{name}'s answer")
            wait_quiet(tm, pane, KEY_QUIET)
            tm.send(pane, target["end_after_answer"])
            if wait_gone(pane.pid, 10) is None:
                os.kill(pane.pid, signal.SIGKILL)
            tm.kill_window(pane)
    for s in starts:
        res.add(name, "start_ms", s)
    res.samples[name].setdefault("start_round_median", []).append(statistics.median(starts))


def key(tm, pane, keys, sent, label, until=None, timeout=10.0, literal=False):
    t_key, wall = tm.send(pane, keys, literal=literal)
    sent.append((label, wall))
    if until is not None:
        return wait_for(tm, pane, until, timeout, f"the answer to {keys}")[0]
    tm.first_output_after(pane, t_key, timeout)
    wait_quiet(tm, pane, KEY_QUIET)
    return None


def question_row(text):
    return rows_of(text)[7].strip()


def drive_consultation(tm, pane, sent):
    """From the title to the report, as a patient would; returns the report's capture."""
    key(tm, pane, ["x"], sent, "title key", until=lambda s: "NOME:" in s)
    for c in "MARIO":
        key(tm, pane, [c], sent, "letter")
    key(tm, pane, ["Enter"], sent, "enter", until=lambda s: "COGNOME:" in s)
    for c in "ROSSI":
        key(tm, pane, [c], sent, "letter")
    key(tm, pane, ["Enter"], sent, "enter", until=lambda s: "ETA'" in s)
    for c in "42":
        key(tm, pane, [c], sent, "letter")
    key(tm, pane, ["Enter"], sent, "enter", until=lambda s: "SESSO" in s)
    key(tm, pane, ["m"], sent, "menu", until=lambda s: "categorie" in s)
    key(tm, pane, ["1"], sent, "menu", until=lambda s: "disturbi" in s)
    screen = key(tm, pane, ["2"], sent, "menu", until=lambda s: "1) SI" in s)
    for k in range(3):
        asked = question_row(screen)
        if k < 2:
            screen = key(tm, pane, [str(k + 1)], sent, "answer",
                         until=lambda s, q=asked: "1) SI" in s and question_row(s) not in ("", q))
        else:
            key(tm, pane, [str(k + 1)], sent, "answer", until=lambda s: "1) SI" not in s)
    text, _ = wait_for(tm, pane, lambda s: "PREMERE UN TASTO PER CONTINUARE" in rows_of(s)[4], 40, "the report")
    wait_quiet(tm, pane)
    return tm.capture(pane)[0]


def measure_traced(tm, target, binary, tmp, res, rnd):
    """One run under strace: the bytes of each write and the delays inside the process."""
    name = target["name"]
    logfile = os.path.join(tmp, f"strace-{name}-{rnd}.log")
    pane = tm.new_window(["env"] + strace_argv(logfile, argv_of(target, binary)))
    wait_for(tm, pane, target["ready"], 30, f"{name}'s first screen under strace")
    wait_quiet(tm, pane)
    oflag = tty_oflag(pane.tty)
    sent = []
    report = None
    if name == "giroscopio":
        report = drive_consultation(tm, pane, sent)
        key(tm, pane, ["x"], sent, "final key", until=title_ready)
        wait_quiet(tm, pane)
        key(tm, pane, ["Escape"], sent, "end", until=lambda s: True)
    elif name in ("dialog", "whiptail"):
        key(tm, pane, ["Down"], sent, "arrow")
        key(tm, pane, ["Escape"], sent, "end", until=lambda s: True)
    elif name == "emacs":
        for c in "i feel sick":
            key(tm, pane, ["Space"] if c == " " else [c], sent, "letter")
        key(tm, pane, ["Enter"], sent, "enter")
        key(tm, pane, ["Enter"], sent, "exchange")
        wait_quiet(tm, pane, 0.5)
        report = tm.capture(pane)[0]
        key(tm, pane, ["C-x", "C-c"], sent, "end", until=lambda s: True)
    else:
        kids = children(pane.pid)
        for k in kids:
            os.kill(k, signal.SIGTERM)
    if wait_gone(pane.pid, 15) is None:
        os.kill(pane.pid, signal.SIGKILL)
        raise BenchError(f"{name} under strace did not end")
    tm.kill_window(pane)

    calls = parse_strace(logfile, pane.tty)
    for label, values in answer_delays(calls, sent).items():
        for v in values:
            res.add(name, f"delay_{label}", v)
    writes = [(t, d) for n, t, d in calls if n == "write"]
    steps = steps_of([d for _, d in writes])
    screens = replay(tm, tmp, steps, oflag, f"{name}-{rnd}")

    # the first whole screen: the steps up to the one after which it shows
    first = next((i for i in range(1, len(screens)) if target["ready"](screens[i][0])), None)
    if first is None:
        res.notes.append(f"{name}: the replay never showed the first screen (round {rnd})")
        return
    first_writes = [w for s in steps[:first] for w in s[1]]
    res.add(name, "first_writes", len(first_writes))
    res.add(name, "first_bytes", sum(len(writes[w][1]) for w in first_writes))
    res.add(name, "first_largest", max(len(writes[w][1]) for w in first_writes))
    all_bounds = screen_bounds(screens)
    bounds = all_bounds[:first]
    res.add(name, "first_bound_glyph", sum(b[1] for b in bounds))
    res.add(name, "first_bound_full", sum(b[2] for b in bounds))
    res.add(name, "first_cells", sum(b[0] for b in bounds))
    if name == "giroscopio":
        # the title frame itself: the writes from the one that starts it to the one that ends it
        partial = next(i for i in range(1, first + 1) if "*" in rows_of(screens[i][0])[6][27:50])
        frame = sorted({w for s in steps[partial - 1:first] for w in s[1]})
        res.add(name, "title_frame_writes", len(frame))
        res.add(name, "title_frame_bytes", sum(len(writes[w][1]) for w in frame))

    if report is not None:
        # the consultation (Emacs: one exchange): from the first key after the
        # first screen to the screen that answers it all
        t_from = sent[0][1]
        if name == "giroscopio":
            done = lambda s: "PREMERE UN TASTO PER CONTINUARE" in rows_of(s)[4]
        else:
            t_end = next((w for label, w in sent if label == "end"), float("inf"))
            last_write = max((i for i, (t, _) in enumerate(writes) if t < t_end), default=None)
            done = None
        start_step = next((i for i, (_, members) in enumerate(steps)
                           if writes[members[0]][0] > t_from), None)
        if start_step is None:
            return
        if done is not None:
            end_step = next((i for i in range(start_step + 1, len(screens)) if done(screens[i][0])), None)
        else:
            end_step = next(i for i, (_, members) in enumerate(steps) if last_write in members) + 1
        if end_step is None:
            res.notes.append(f"{name}: the replay never showed the report (round {rnd})")
            return
        members = [w for s in steps[start_step:end_step] for w in s[1]]
        bounds = all_bounds[start_step:end_step]
        res.add(name, "run_writes", len(members))
        res.add(name, "run_bytes", sum(len(writes[w][1]) for w in members))
        res.add(name, "run_bound_glyph", sum(b[1] for b in bounds))
        res.add(name, "run_bound_full", sum(b[2] for b in bounds))
        res.add(name, "run_cells", sum(b[0] for b in bounds))
        replayed = [l.rstrip() for l in rows_of(screens[end_step][0])]
        real = [l.rstrip() for l in rows_of(report)]
        if replayed != real:
            res.notes.append(f"{name}: the replayed last screen differs from the real one (round {rnd})")


def measure_idle(tm, binary, window, res, rnd):
    """Every program waiting for a key at once, each for its own window."""
    watched = []
    # the program's final wait: a whole consultation first
    final = tm.new_window(["env", binary])
    wait_for(tm, final, title_ready, 20, "the title")
    wait_quiet(tm, final)
    drive_consultation(tm, final, [])
    watched.append(("giroscopio", "idle_final", final, proc_sample(final.pid)))
    panes = {}
    for target in TARGETS:
        pane = tm.new_window(["env"] + argv_of(target, binary))
        wait_for(tm, pane, target["ready"], 20, f"{target['name']}'s first screen")
        wait_quiet(tm, pane)
        panes[target["name"]] = pane
        watched.append((target["name"], "idle_wait", pane, proc_sample(pane.pid)))
    # each window closes on its own time; the program is then ended at once
    # (its end keys only sent, so that no window waits on another's ending)
    for name, metric, pane, first in watched:
        end_at = first["t"] + window
        while time.monotonic() < end_at:
            time.sleep(min(0.5, end_at - time.monotonic()) + 0.0001)
        try:
            last = proc_sample(pane.pid)
        except FileNotFoundError:
            res.notes.append(f"{name} ended before its {metric} window closed (round {rnd})")
            continue
        res.add(name, f"{metric}_cpu_ms", (last["ticks"] - first["ticks"]) * TICK_MS)
        res.add(name, f"{metric}_run_us", (last["run_ns"] - first["run_ns"]) / 1000.0)
        res.add(name, f"{metric}_wakeups", last["switches"] - first["switches"])
        res.add(name, f"{metric}_window_s", last["t"] - first["t"])
        target = next(t for t in TARGETS if t["name"] == name)
        if metric == "idle_final":
            tm.send(pane, ["x"])        # back to the title, to be ended below
        else:
            res.add(name, "hwm_kb", last["hwm_kb"])   # just before the end
            if target["end"]:
                tm.send(pane, target["end"])
            else:
                os.kill(pane.pid, signal.SIGTERM)
    wait_for(tm, final, title_ready, 10, "the title after the report")
    wait_quiet(tm, final)
    res.add("giroscopio", "hwm_after_consultation_kb", proc_sample(final.pid)["hwm_kb"])
    tm.send(final, ["Escape"])
    for _, _, pane, _ in watched:
        if wait_gone(pane.pid, 5) is None:
            os.kill(pane.pid, signal.SIGKILL)
        tm.kill_window(pane)


# ---------------------------------------------------------------- ways out

WAYS = [("end", None), ("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP),
        ("SIGINT", signal.SIGINT), ("SIGTSTP + fg", signal.SIGTSTP)]
PANE_MODES = "#{cursor_flag} #{alternate_on} #{keypad_cursor_flag} #{keypad_flag} #{mouse_any_flag}"


def shell_line(tm, pane, line, tmp, out_file, timeout=10):
    """Types a command line into the pane's job-control shell, ended by C-j
    (works whatever the program left of the terminal's modes), and waits for
    the file it writes."""
    path = os.path.join(tmp, out_file)
    if os.path.exists(path):
        os.unlink(path)
    tm.send(pane, [line], literal=True)
    tm.send(pane, ["C-j"])
    deadline = time.monotonic() + timeout
    while not (os.path.exists(path) and os.path.getsize(path) > 0):
        if time.monotonic() > deadline:
            raise BenchError(f"the shell did not run {line!r}; the pane shows:\n{tm.capture(pane)[0]}")
        time.sleep(0.005)
    with open(path) as f:
        return f.read().strip()


def stty_difference(before_a, after_a):
    """The flags of `stty -a` that differ, and whether any control character does."""
    flag = re.compile(r"^-?[a-z][a-z0-9]*$")
    b, a = set(before_a.split()), set(after_a.split())
    flags = sorted(t for t in a - b if flag.match(t))
    chars = any(not flag.match(t) for t in (a - b) | (b - a))
    return " ".join(flags + (["(control characters)"] if chars else []))


def way_out(tm, target, binary, way, sig, tmp):
    name = target["name"]
    d = tempfile.mkdtemp(prefix="way-", dir=tmp)
    rel = lambda f: os.path.join(os.path.basename(d), f)
    pane = tm.new_window(["env", "PS1=BENCH$ ", "ENV=", "sh", "-i"])
    result = dict(program=name, way=way)
    try:
        wait_for(tm, pane, lambda s: "BENCH$" in s, 10, "the shell prompt")
        q = shlex.quote
        shell_line(tm, pane, f"cd {q(tmp)}; stty -g > {rel('before')}; stty -a > {rel('before-a')}; echo > {rel('ok0')}",
                   tmp, rel("ok0"))
        before = open(os.path.join(d, "before")).read().strip()
        before_a = open(os.path.join(d, "before-a")).read()
        cmd = " ".join(q(a) for a in argv_of(target, binary))
        tm.send(pane, [cmd], literal=True)
        tm.send(pane, ["C-j"])
        wait_for(tm, pane, target["ready"], 20, f"{name}'s first screen")
        wait_quiet(tm, pane)
        kids = children(pane.pid)
        if not kids:
            raise BenchError(f"{name} is not a child of the shell")
        pid = kids[0]
        if sig is None:
            tm.send(pane, target["end"])
        elif sig == signal.SIGTSTP:
            os.kill(pid, sig)
            deadline = time.monotonic() + 5
            while proc_state(pid) != "T":
                if time.monotonic() > deadline:
                    raise BenchError(f"{name} did not stop on SIGTSTP")
                time.sleep(0.002)
            stopped = shell_line(tm, pane, f"stty -g > {rel('stopped')}", tmp, rel("stopped"))
            stopped_a = shell_line(tm, pane, f"stty -a > {rel('stopped-a')}", tmp, rel("stopped-a"))
            result["stopped_modes"] = "same" if stopped == before else stty_difference(before_a, stopped_a) or "differ"
            result["stopped_cursor"] = tm.display(pane, "#{cursor_flag}") == "1"
            tm.send(pane, ["fg"], literal=True)
            tm.send(pane, ["C-j"])
            wait_for(tm, pane, target["ready"], 10, f"{name}'s screen after fg")
            wait_quiet(tm, pane)
            result["redrawn_after_fg"] = True
            tm.send(pane, target["end"])
        else:
            os.kill(pid, sig)
        if wait_gone(pid, 4) is None:
            result["kept_running"] = True
            tm.send(pane, target["end"])
            if wait_gone(pid, 5) is None:
                os.kill(pid, signal.SIGKILL)
                wait_gone(pid, 5)
                result["killed"] = True
        status = shell_line(tm, pane, f"echo $? > {rel('status')}", tmp, rel("status"))
        after = shell_line(tm, pane, f"stty -g > {rel('after')}", tmp, rel("after"))
        after_a = shell_line(tm, pane, f"stty -a > {rel('after-a')}", tmp, rel("after-a"))
        modes = tm.display(pane, PANE_MODES).split()
        result.update(status=status, modes="same" if after == before else (stty_difference(before_a, after_a) or "differ"),
                      cursor=modes[0] == "1", alternate=modes[1] == "1",
                      keypad=modes[2] == "1" or modes[3] == "1", mouse=modes[4] == "1")
    except BenchError as e:
        result["error"] = str(e).split("\n")[0]
    finally:
        tm.kill_window(pane)
    return result


# ---------------------------------------------------------------- colour depths

DEPTHS = [("16 colours (TERM=screen)", ["TERM=screen"]),
          ("256 colours (TERM=tmux-256color)", ["TERM=tmux-256color"]),
          ("24-bit (COLORTERM=truecolor)", ["TERM=tmux-256color", "COLORTERM=truecolor"]),
          ("ASCII stand-ins (LANG=C)", ["LANG=C", "LC_ALL=C"])]


def title_writes(tm, binary, tmp, env, tag):
    """The program's writes up to its title, traced, then ESC."""
    logfile = os.path.join(tmp, f"strace-title-{tag}.log")
    pane = tm.new_window(["env"] + env + strace_argv(logfile, [binary]))
    wait_for(tm, pane, title_ready, 30, "the title")
    wait_quiet(tm, pane)
    tm.send(pane, ["Escape"])
    wait_gone(pane.pid, 10)
    calls = parse_strace(logfile, pane.tty)
    tm.kill_window(pane)
    t_esc = next(t for n, t, _ in calls if n == "read")
    return [d for n, t, d in calls if n == "write" and t < t_esc]


def control_target(tm, binary, tmp):
    """The program's first-screen bytes, written by `sh -c cat`: what showing
    those bytes costs the terminal, whoever writes them."""
    path = os.path.join(tmp, "first-screen.bin")
    with open(path, "wb") as f:
        f.write(b"".join(title_writes(tm, binary, tmp, [], "control")))
    return dict(name="control", argv=["sh", "-c", f"stty -opost; cat {shlex.quote(path)}; exec sleep 60"], ready=title_ready,
                answer=None, answered=None, end_after_answer=None, end=None, end_label="-")


def measure_depths(tm, binary, tmp, res):
    for label, env in DEPTHS:
        title = title_writes(tm, binary, tmp, env, str(len(res.depths)))
        res.depths.append(dict(depth=label, writes=len(title), bytes=sum(len(w) for w in title),
                               largest=max(len(w) for w in title)))


# ---------------------------------------------------------------- set-up

def ensure_peers(no_install):
    missing = [pkg for cmd, pkg in PEERS_APT if shutil.which(cmd) is None]
    if shutil.which("tmux") is None:
        missing.append("tmux")
    if not missing:
        log("peers: dialog, whiptail, emacs and strace are installed")
        return
    if no_install:
        raise BenchError("missing: " + " ".join(missing))
    log(f"peers: installing {' '.join(missing)} with apt-get")
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    cmd = sudo + ["apt-get", "install", "-y", "--no-install-recommends"] + missing
    if subprocess.run(cmd, env=env).returncode != 0:
        subprocess.run(sudo + ["apt-get", "update"], env=env, check=True)
        subprocess.run(cmd, env=env, check=True)


def warm_up_emacs(tm):
    """Emacs compiles some of its own Lisp to native code on first use and
    keeps it under HOME; a first run lets it finish, as it has for any user."""
    target = next(t for t in TARGETS if t["name"] == "emacs")
    pane = tm.new_window(["env"] + target["argv"])
    try:
        wait_for(tm, pane, target["ready"], 60, "Emacs")
        deadline = time.monotonic() + 180
        calm_since = None
        while time.monotonic() < deadline:
            if children(pane.pid):
                calm_since = None
            elif calm_since is None:
                calm_since = time.monotonic()
            elif time.monotonic() - calm_since > 3:
                break
            time.sleep(0.1)
        tm.send(pane, target["end"])
        wait_gone(pane.pid, 10)
    finally:
        tm.kill_window(pane)


def ensure_binary(path):
    if path and os.path.exists(path):
        return path
    build = os.path.join(ROOT, "build-bench")
    log(f"building the program (Release) into build-bench/")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "giroscopio", "-j", str(os.cpu_count() or 2)],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build, "giroscopio")


def first_line(cmd):
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=20)
        return (out.stdout or out.stderr).strip().split("\n")[0]
    except Exception:
        return "?"


def machine():
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    load = open("/proc/loadavg").read().split()[:3]
    return dict(nproc=os.cpu_count(), cpu=model, kernel=platform.release(), tmux=first_line(["tmux", "-V"]),
                dialog=first_line(["dialog", "--version"]),
                whiptail=first_line(["dpkg-query", "-W", "-f=${Version}", "whiptail"]),
                emacs=first_line(["emacs", "--version"]), strace=first_line(["strace", "-V"]),
                load_at_start=" ".join(load))


def pane_env(tmp):
    return dict(PATH="/usr/local/bin:/usr/bin:/bin", HOME=tmp, LANG="C.UTF-8", TERM="xterm-256color",
                SHELL="/bin/sh", USER=os.environ.get("USER", "root"))


# ---------------------------------------------------------------- report

def spread(values, digits=1):
    if not values:
        return "-"
    med = statistics.median(values)
    lo, hi = min(values), max(values)
    f = (lambda v: f"{v:.{digits}f}") if digits else (lambda v: f"{v:.0f}")
    if lo == hi:
        return f"{f(med)}"
    return f"{f(med)} [{f(lo)}-{f(hi)}]"


def ratio_cell(num, den, digits=2):
    if not num or not den:
        return "-"
    rs = [n / d for n, d in zip(num, den) if d]
    return spread(rs, digits) if rs else "-"


NAMES = [t["name"] for t in TARGETS]


def table_rows(res):
    s = res.samples
    rows = []

    def row(label, metric, digits=1, names=NAMES, scale=1.0):
        rows.append([label] + [spread([v * scale for v in s[n].get(metric, [])], digits) for n in names])

    row("idle at title/menu/prompt: CPU ms (utime+stime)", "idle_wait_cpu_ms", 0)
    row("idle at title/menu/prompt: CPU us (schedstat)", "idle_wait_run_us", 0)
    row("idle at title/menu/prompt: wake-ups (ctx switches)", "idle_wait_wakeups", 0)
    rows.append(["idle in the final wait: CPU ms / us / wake-ups",
                 " / ".join(spread(s["giroscopio"].get(m, []), 0) for m in
                            ("idle_final_cpu_ms", "idle_final_run_us", "idle_final_wakeups"))] + [""] * 4)
    row("idle window, s", "idle_wait_window_s", 1)
    row("start to first whole screen, ms", "start_ms", 2)
    base = s["baseline"].get("start_round_median", [])
    rows.append(["  ratio to baseline (round medians)"] +
                [ratio_cell(s[n].get("start_round_median", []), base) for n in NAMES])
    rows.append(["  control: giroscopio's first-screen bytes by sh -c cat, ms",
                 spread(s["control"].get("start_ms", []), 2)] + [""] * 4)
    rows.append(["    its ratio to baseline (round medians)",
                 ratio_cell(s["control"].get("start_round_median", []), base)] + [""] * 4)
    rows.append(["key to answer in the process (strace), ms"] + [
        spread(s[n].get(m, []), 3) for n, m in zip(NAMES, ("delay_title key", "delay_arrow", "delay_arrow",
                                                            "delay_letter", "-"))])
    rows.append(["typed letter to echo in the process, ms"] + [
        spread(s[n].get("delay_letter", []), 3) if n in ("giroscopio", "emacs") else "-" for n in NAMES])
    row("key to answer through tmux, ms", "key_tmux_ms", 2)
    rows.append(["ending key"] + [t["end_label"] for t in TARGETS])
    row("ending key to process gone (through tmux), ms", "end_gone_ms", 1)
    row("ending key read to exit_group (strace), ms", "delay_end", 1)
    row("peak memory VmHWM, MB", "hwm_kb", 2, scale=1 / 1024)
    rows.append(["  after a whole consultation, MB",
                 spread([v / 1024 for v in s["giroscopio"].get("hwm_after_consultation_kb", [])], 2)] + [""] * 4)
    row("first screen: writes", "first_writes", 0)
    row("first screen: bytes", "first_bytes", 0)
    row("first screen: largest write, bytes", "first_largest", 0)
    rows.append(["  of which the title frame and prompt: writes / bytes",
                 spread(s["giroscopio"].get("title_frame_writes", []), 0) + " / " +
                 spread(s["giroscopio"].get("title_frame_bytes", []), 0)] + [""] * 4)
    row("first screen: changed cells", "first_cells", 0)
    row("first screen: bound, glyph bytes", "first_bound_glyph", 0)
    row("first screen: bound, glyphs+jumps+pens", "first_bound_full", 0)
    rows.append(["  bytes / bound (glyphs+jumps+pens)"] +
                [ratio_cell(s[n].get("first_bytes"), s[n].get("first_bound_full")) for n in NAMES])
    rows.append(["  bytes / bound (glyph bytes only)"] +
                [ratio_cell(s[n].get("first_bytes"), s[n].get("first_bound_glyph")) for n in NAMES])
    two = ["giroscopio", "emacs"]

    def row2(label, metric, digits=0):
        rows.append([label] + [spread(s[n].get(metric, []), digits) if n in two else "-" for n in NAMES])

    row2("consultation (Emacs: one exchange): writes", "run_writes")
    row2("  bytes", "run_bytes")
    row2("  changed cells", "run_cells")
    row2("  bound, glyph bytes", "run_bound_glyph")
    row2("  bound, glyphs+jumps+pens", "run_bound_full")
    rows.append(["  bytes / bound (glyphs+jumps+pens)"] +
                [ratio_cell(s[n].get("run_bytes"), s[n].get("run_bound_full")) if n in two else "-" for n in NAMES])
    rows.append(["  bytes / bound (glyph bytes only)"] +
                [ratio_cell(s[n].get("run_bytes"), s[n].get("run_bound_glyph")) if n in two else "-" for n in NAMES])
    return rows


def peer_ratios(res):
    """The program's figures divided by each peer's, medians of the same run."""
    s = res.samples
    out = []
    for metric, label in (("start_ms", "start to first whole screen"), ("key_tmux_ms", "key to answer through tmux"),
                          ("end_gone_ms", "ending key to process gone"), ("hwm_kb", "peak memory"),
                          ("first_bytes", "first screen bytes")):
        mine = s["giroscopio"].get(metric)
        cells = []
        for n in NAMES[1:]:
            theirs = s[n].get(metric)
            cells.append(f"{statistics.median(mine) / statistics.median(theirs):.2f}"
                         if mine and theirs and statistics.median(theirs) else "-")
        out.append([label] + cells)
    return out


def format_table(header, rows):
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths))
    return "\n".join([line(header), line(["-" * w for w in widths])] + [line(r) for r in rows])


def markdown_table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(str(c) for c in r) + " |" for r in rows]
    return "\n".join(out)


def ways_rows(res):
    rows = []
    for w in res.ways:
        if "error" in w:
            rows.append([w["program"], w["way"], "error: " + w["error"][:60], "", "", "", ""])
            continue
        notes = []
        if w.get("kept_running"):
            notes.append("kept running; ended by its key" + (", then SIGKILL" if w.get("killed") else ""))
        if "stopped_modes" in w:
            notes.append(f"while stopped: modes {w['stopped_modes']}, cursor "
                         f"{'shown' if w['stopped_cursor'] else 'HIDDEN'}; redrawn after fg")
        if w.get("alternate"):
            notes.append("left in the alternate screen")
        if w.get("keypad"):
            notes.append("left keypad/cursor-key mode on")
        if w.get("mouse"):
            notes.append("left mouse reporting on")
        rows.append([w["program"], w["way"], w["status"], w["modes"], "shown" if w["cursor"] else "HIDDEN",
                     "; ".join(notes)])
    return rows


WAYS_HEADER = ["program", "way out", "exit status", "stty -g after", "cursor", "notes"]


def report(res, info, args, window, json_out, md_out):
    header = ["figure"] + NAMES
    rows = table_rows(res)
    text = [f"rounds: {args.rounds}, idle window {window:.0f} s, machine: {info['nproc']} CPUs, {info['cpu']}, "
            f"kernel {info['kernel']}, {info['tmux']}", "", format_table(header, rows), "",
            "giroscopio divided by each peer (medians):", format_table(["figure"] + NAMES[1:], peer_ratios(res)), "",
            "title screen by colour depth:",
            format_table(["depth", "writes", "bytes", "largest write"],
                         [[d["depth"], d["writes"], d["bytes"], d["largest"]] for d in res.depths]), "",
            "the terminal after each way out (stty -g compared with before the program):",
            format_table(WAYS_HEADER, ways_rows(res))]
    if res.notes:
        text += ["", "notes:"] + [f"  {n}" for n in res.notes]
    print("\n".join(text), flush=True)
    if md_out:
        md = [f"Rounds: {args.rounds}; idle window {window:.0f} s.", "", markdown_table(header, rows), "",
              markdown_table(["giroscopio / peer"] + NAMES[1:], peer_ratios(res)), "",
              markdown_table(["depth", "writes", "bytes", "largest write"],
                             [[d["depth"], d["writes"], d["bytes"], d["largest"]] for d in res.depths]), "",
              markdown_table(WAYS_HEADER, ways_rows(res))]
        if res.notes:
            md += [""] + [f"- {n}" for n in res.notes]
        with open(md_out, "w") as f:
            f.write("\n".join(md) + "\n")
    if json_out:
        with open(json_out, "w") as f:
            json.dump(dict(machine=info, rounds=args.rounds, window_s=window,
                           samples={n: dict(m) for n, m in res.samples.items()},
                           ways=res.ways, depths=res.depths, notes=res.notes), f, indent=1)


# ---------------------------------------------------------------- main

def run(args):
    ensure_peers(args.no_install)
    binary = ensure_binary(args.binary)
    window = QUICK_WINDOW if args.quick else FULL_WINDOW
    info = machine()
    log(f"machine: {info['nproc']} CPUs, {info['cpu']}, kernel {info['kernel']}, {info['tmux']}, "
        f"load {info['load_at_start']}")
    res = Results()
    tmp = tempfile.mkdtemp(prefix="giro-bench-")
    env = pane_env(tmp)
    sock = f"giro-bench-{os.getpid()}"
    term = "tmux-256color"
    started = time.monotonic()
    try:
        log("warming up Emacs (its native-code cache)")
        tm = Tmux(f"{sock}-warm", env, term)
        try:
            warm_up_emacs(tm)
            control = control_target(tm, binary, tmp)
        finally:
            tm.close()
        for rnd in range(1, args.rounds + 1):
            log(f"round {rnd}/{args.rounds}: start-up, keys and endings")
            tm = Tmux(f"{sock}-{rnd}", env, term)
            try:
                for target in TARGETS if "start" in args.phases else []:
                    try:
                        measure_start_and_keys(tm, target, binary, args.starts, res, rnd)
                    except BenchError as e:
                        res.notes.append(f"{target['name']}: start/keys failed in round {rnd}: {e}")
                        log(f"  {target['name']}: {e}")
                if "start" in args.phases:
                    try:
                        measure_start_and_keys(tm, control, binary, args.starts, res, rnd)
                    except BenchError as e:
                        res.notes.append(f"control: start failed in round {rnd}: {e}")
                log(f"round {rnd}/{args.rounds}: traced runs (bytes, delays inside the process)")
                for target in TARGETS if "trace" in args.phases else []:
                    try:
                        measure_traced(tm, target, binary, tmp, res, rnd)
                    except BenchError as e:
                        res.notes.append(f"{target['name']}: traced run failed in round {rnd}: {e}")
                        log(f"  {target['name']}: {e}")
                log(f"round {rnd}/{args.rounds}: waiting for a key, {window:.0f} s windows")
                try:
                    if "idle" in args.phases:
                        measure_idle(tm, binary, window, res, rnd)
                except BenchError as e:
                    res.notes.append(f"idle windows failed in round {rnd}: {e}")
                    log(f"  idle: {e}")
            finally:
                tm.close()
        log("ways out: ending key, SIGTERM, SIGHUP, SIGINT, SIGTSTP + fg")
        tm = Tmux(f"{sock}-ways", env, term)
        try:
            for target in TARGETS[:-1] if "ways" in args.phases else []:
                for way, sig in WAYS:
                    res.ways.append(way_out(tm, target, binary, way, sig, tmp))
            if "depths" in args.phases:
                log("title screen at each colour depth")
                measure_depths(tm, binary, tmp, res)
        finally:
            tm.close()
    finally:
        if not args.keep:
            shutil.rmtree(tmp, ignore_errors=True)
        else:
            log(f"kept {tmp}")
    log(f"done in {time.monotonic() - started:.0f} s\n")
    report(res, info, args, window, args.json, args.markdown)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--feeder":
        feeder_main(*sys.argv[2:6])
        return 0
    p = argparse.ArgumentParser(description="Benchmark giroscopio against dialog, whiptail, Emacs's doctor "
                                            "and a baseline, in 80x25 tmux panes.")
    p.add_argument("--rounds", type=int, default=None, help="rounds (default 3; 1 with --quick)")
    p.add_argument("--quick", action="store_true", help=f"{QUICK_WINDOW:.0f} s idle windows instead of "
                                                        f"{FULL_WINDOW:.0f} s, for a smoke run")
    p.add_argument("--starts", type=int, default=3, help="starts of each program per round (default 3)")
    p.add_argument("--binary", help="the program to measure (default: build-bench/giroscopio, built if missing)")
    p.add_argument("--json", help="write every sample to this file")
    p.add_argument("--markdown", help="write the tables as Markdown to this file")
    p.add_argument("--no-install", action="store_true", help="do not install missing peers")
    p.add_argument("--phases", default="start,trace,idle,ways,depths",
                   help="which parts to run (default: all of start,trace,idle,ways,depths)")
    p.add_argument("--keep", action="store_true", help="keep the temporary directory (strace logs)")
    args = p.parse_args()
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda *_: sys.exit(130))
    if args.rounds is None:
        args.rounds = 1 if args.quick else 3
    if args.binary is None:
        default = os.path.join(ROOT, "build-bench", "giroscopio")
        args.binary = default if os.path.exists(default) else None
    try:
        run(args)
    except BenchError as e:
        print(f"benchmark: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
