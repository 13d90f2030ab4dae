"""The two builds measured: the one that the README's play command makes (no
build type given, so the project's default) and a Release build. Both are
brought up to date with the source before every run."""

import os
import re
import subprocess

from bench.pane import BenchError
from bench.programs import giroscopio

BUILDS = [
    # key, column heading, folder under the build root, extra configure arguments
    ("play", "giroscopio, play build", "play", []),
    ("release", "giroscopio, Release", "release", ["-DCMAKE_BUILD_TYPE=Release"]),  # as the release preset
]


def play_command(root):
    """The README's play command as it stands, so that the report quotes
    what a reader types."""
    try:
        with open(os.path.join(root, "README.md")) as f:
            for line in f:
                m = re.match(r"^\s+(cmake -S \. -B build .*?) && build/giroscopio\s*$", line)
                if m:
                    return m.group(1)
    except FileNotFoundError:
        pass
    return "cmake -S . -B build && cmake --build build"


def cache_value(build, name):
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                m = re.match(rf"^{re.escape(name)}:[A-Z]+=(.*)$", line.rstrip("\n"))
                if m:
                    return m.group(1)
    except FileNotFoundError:
        pass
    return ""


def describe(build):
    """The build type as the cache holds it, and the flags the program was
    really compiled with (a type the project sets by default is not cached)."""
    kind = cache_value(build, "CMAKE_BUILD_TYPE")
    flags = {}
    try:
        with open(os.path.join(build, "CMakeFiles", "giroscopio.dir", "flags.make")) as f:
            for line in f:
                name, _, value = line.partition(" = ")
                if name in ("CXX_DEFINES", "CXX_FLAGS"):
                    flags[name] = value.strip()
    except FileNotFoundError:
        pass
    text = " ".join(v for v in (flags.get("CXX_FLAGS"), flags.get("CXX_DEFINES")) if v)
    return dict(build_type=kind or "none given: the project's default", flags=text)


def quietly(cmd):
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        raise BenchError(f"{' '.join(cmd)} failed:\n{done.stdout}{done.stderr}")


def prepare(root, build_root, log):
    """Configures (once) and builds each build; returns their programs and
    what each build is."""
    out = []
    for key, name, folder, extra in BUILDS:
        build = os.path.join(build_root, folder)
        if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            log(f"configuring the {key} build in {os.path.relpath(build, root)}/")
            quietly(["cmake", "-S", root, "-B", build] + extra)
        log(f"building the {key} build")
        quietly(["cmake", "--build", build, "--target", "giroscopio", "-j", "8"])
        program = giroscopio(key, name, os.path.join(build, "giroscopio"))
        out.append((program, dict(describe(build), folder=os.path.relpath(build, root))))
    return out
