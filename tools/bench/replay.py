"""Recorded writes played back one step at a time into a fresh pane, with the
pane's text captured after each step: what the terminal showed after each
write. The same steps fed to the terminal model give the cells with their
colours, checked against tmux's text."""

import os
import re
import select
import struct
import sys
import termios
import time

from bench import vt
from bench.pane import BenchError, rows_of

FEEDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "feeder.py")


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
            if b"\x07" not in tail and b"\x1b\\" not in tail[1:]:
                return False
        elif kind in (b"(", b")", b"*", b"+", b"#", b"%"):
            if len(tail) < 3:
                return False
    i, back = len(data) - 1, 0
    while i >= 0 and back < 4 and (data[i] & 0xC0) == 0x80:
        i -= 1
        back += 1
    if i >= 0 and data[i] >= 0xC0:
        need = 2 if data[i] < 0xE0 else 3 if data[i] < 0xF0 else 4
        if back + 1 < need:
            return False
    return True


def steps_of(writes):
    """Writes grouped into steps, as (bytes, indexes of the writes): a write
    that ends inside a sequence joins the next."""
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


def tty_oflag(tty):
    fd = os.open(tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return termios.tcgetattr(fd)[1]
    finally:
        os.close(fd)


def play(tm, tmp, steps, oflag, tag):
    """The pane's text before the first step and after each, in a pane whose
    output modes are `oflag`."""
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
    pane = tm.new_window(["env", sys.executable, FEEDER, datafile, ctl_path, ack_path, str(oflag)])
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
        screens.append(tm.capture(pane)[0])
        for _ in steps:
            os.write(ctl, b"n\n")
            got = b""
            deadline = time.monotonic() + 10
            while b"\n" not in got:
                ready, _, _ = select.select([ack], [], [], max(0.0, deadline - time.monotonic()))
                if not ready:
                    raise BenchError("the replay pane stopped answering")
                got += os.read(ack, 64)
            screens.append(tm.capture(pane)[0])
    finally:
        os.close(ctl)
        os.close(ack)
        tm.kill(pane)
    return screens


def model(steps, oflag, texts):
    """The cells before the first step and after each, from the terminal
    model; and the steps after which its text differs from tmux's."""
    term = vt.Terminal()
    crlf = bool(oflag & termios.OPOST and oflag & termios.ONLCR)
    screens, differ = [term.cells()], []
    for k, (data, _) in enumerate(steps):
        term.feed(data.replace(b"\n", b"\r\n") if crlf else data)
        screens.append(term.cells())
        if [r.rstrip() for r in rows_of(term.text())] != [r.rstrip() for r in rows_of(texts[k + 1])]:
            differ.append(k)
    return screens, differ
