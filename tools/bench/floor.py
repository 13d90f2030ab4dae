"""The floor: floor.c, built for the run, measured beside the peers. Every
figure of a key and of start-up is also said as times the floor's, which
moves with the machine's state as every program does.

The floor writes giroscopio's own first screen, taken from the measured
build in a pseudo-terminal at the start of the run, so that its start-up
sends the very bytes giroscopio sends."""

import os
import shutil
import subprocess

from bench import pty_start
from bench.pane import BenchError
from bench.programs import floor_program

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "floor.c")


def compiler():
    return next((c for c in ("cc", "gcc", "clang") if shutil.which(c)), None)


def build(tmp):
    """Compiles the floor into the temporary folder; returns its path."""
    cc = compiler()
    if cc is None:
        raise BenchError("no C compiler (cc) to build the floor")
    binary = os.path.join(tmp, "floor")
    done = subprocess.run([cc, "-O2", "-o", binary, SOURCE], capture_output=True, text=True)
    if done.returncode != 0:
        raise BenchError(f"the floor did not build:\n{done.stderr}")
    return binary


def described():
    """The compiler the floor is built with, for the report."""
    cc = compiler()
    if cc is None:
        return "?"
    done = subprocess.run([cc, "--version"], capture_output=True, text=True)
    version = (done.stdout.strip().split("\n") or ["?"])[0]
    return f"`tools/bench/floor.c` built with `{cc} -O2` ({version}), linked dynamically"


def first_screen(program, env):
    """The bytes the program writes up to its first whole screen, in a
    pseudo-terminal as start-up is measured."""
    _, pieces = pty_start.arrivals(program.command(), env, program.ready)
    term_end = pty_start.first_screen_at(pieces, program.ready)
    if term_end is None:
        raise BenchError(f"{program.name} showed no first screen for the floor to copy")
    return b"".join(d for t, d in pieces if t <= term_end)


def prepare(tmp, giroscopio, env):
    """The floor as a program of the run, writing giroscopio's first screen."""
    screen = os.path.join(tmp, "first-screen.bin")
    with open(screen, "wb") as f:
        f.write(first_screen(giroscopio, env))
    return floor_program(build(tmp), screen)


def times(value, floor):
    """"1.51x the floor", or "" when either is missing or the floor is 0."""
    if value is None or not floor:
        return ""
    return f"{value / floor:.2f}x the floor"
