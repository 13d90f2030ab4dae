"""Start-up in a pseudo-terminal of the benchmark's own, with nothing between
the program and the clock but the kernel: from the spawn to the arrival of the
output after which the program's first whole screen shows, as a model of the
terminal fed the same bytes shows it.

In a tmux control-mode pane every byte of output is escaped for the control
client with a call of its own, so that a pane's start-up weighs the bytes of
the first screen more than the start; those have a figure of their own."""

import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time

from bench import vt
from bench.pane import COLS, ROWS, BenchError

READ_QUIET = 0.15  # seconds without output after which the start is over


def arrivals(argv, env, ready=None, timeout=10.0):
    """Starts argv on a new pseudo-terminal of COLS x ROWS, its standard input,
    output and error, in a session of its own; returns the time of the spawn
    and each piece of output with its arrival, until the output has gone
    quiet after the first screen (or, without `ready`, after any output).
    The program is killed after.

    posix_spawn runs no Python between the fork and the exec, and copies
    none of the benchmark's memory: what it costs is alike for every program
    and small beside a start. It gives the program no controlling terminal,
    which none of the programs measured needs to start."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
    t0 = time.monotonic()
    try:
        pid = os.posix_spawnp(argv[0], argv, env, setsid=True,
                              file_actions=[(os.POSIX_SPAWN_DUP2, slave, fd) for fd in (0, 1, 2)])
    finally:
        os.close(slave)
    pieces = []
    try:
        deadline, last, ended = t0 + timeout, t0, False
        while not ended:
            now = time.monotonic()
            wait = deadline - now
            if pieces:
                wait = min(wait, READ_QUIET - (now - last))
            if wait <= 0:
                # Quiet: over, once the first screen is out. The model is fed
                # only here, so that no reading waits for it.
                if now >= deadline or ready is None or first_screen_at(pieces, ready) is not None:
                    break
                last = now
                continue
            ready_fds, _, _ = select.select([master], [], [], wait)
            if not ready_fds:
                continue
            try:
                data = os.read(master, 1 << 16)
            except OSError:
                data = b""
            last = time.monotonic()
            if data:
                pieces.append((last, data))
            ended = not data
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(master)
    return t0, pieces


def first_screen_at(pieces, ready):
    """The arrival of the piece after which the model shows a screen that
    `ready` takes as the first whole one; None if none did."""
    term = vt.Terminal()
    for t, data in pieces:
        term.feed(data)
        if ready(term.text()):
            return t
    return None


def start_ms(program, env):
    t0, pieces = arrivals(program.command(), env, program.ready)
    t = first_screen_at(pieces, program.ready)
    if t is None:
        shown = b"".join(d for _, d in pieces)[:200]
        raise BenchError(f"{program.name} showed no first screen in a pseudo-terminal: {shown!r}")
    return (t - t0) * 1000.0
