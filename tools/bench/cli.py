"""The command: installs what is missing, builds, runs the rounds, and prints
the table (and writes docs/performance.md with --doc)."""

import argparse
import json
import os
import platform
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from typing import Any, Dict, List

from bench import builds, floor, idle, proc, report
from bench.figures import all_figures
from bench.pane import BenchError, Tmux, pane_env
from bench.programs import BASELINE, INSTALL, PEERS, Program, giroscopio
from bench.sessions import Round

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FULL = dict(rounds=9, starts=11, sittings=3, window=60.0)
QUICK = dict(rounds=2, starts=2, sittings=1, window=5.0)


def log(msg):
    print(msg, file=sys.stderr, flush=True)


@dataclass
class Run:
    figures: list
    columns: list          # the programs with a column: giroscopio's builds, the peers, the floor
    builds: list
    build_info: list
    rounds: int
    starts: int
    sittings: int
    window: float
    info: Dict[str, Any] = field(default_factory=dict)
    values: Dict[str, Dict[str, List[Any]]] = field(default_factory=dict)
    judged: Dict[str, Dict[str, Any]] = field(default_factory=dict)
    notes: List[str] = field(default_factory=list)


def ensure_tools(no_install):
    missing = [pkg for cmd, pkg in INSTALL if shutil.which(cmd) is None]
    if not missing:
        return
    if no_install:
        raise BenchError("missing: " + " ".join(missing))
    log(f"installing {' '.join(missing)} with apt-get")
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    cmd = sudo + ["apt-get", "install", "-y", "--no-install-recommends"] + missing
    if subprocess.run(cmd, env=env).returncode != 0:
        subprocess.run(sudo + ["apt-get", "update"], env=env, check=True)
        subprocess.run(cmd, env=env, check=True)


def first_line(cmd):
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=20)
        return ((out.stdout or out.stderr).strip().split("\n") or ["?"])[0]
    except Exception:
        return "?"


def package_version(pkg):
    return first_line(["dpkg-query", "-W", "-f=${Version}", pkg])


def machine():
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    # the program's own commit: the last that changed what it is built from
    commit = first_line(["git", "-C", ROOT, "log", "-1", "--format=%h", "--", "src", "CMakeLists.txt"])
    if first_line(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no", "--", "src",
                   "CMakeLists.txt"]) not in ("", "?"):
        commit += " with changes not committed"
    system = first_line(["sh", "-c", ". /etc/os-release && echo $PRETTY_NAME"])
    return dict(nproc=os.cpu_count(), cpu=model, load=" ".join(open("/proc/loadavg").read().split()[:3]),
                system=f"Linux {platform.release()}, {system}", tmux=first_line(["tmux", "-V"]),
                peers=f"dialog {package_version('dialog')}, whiptail {package_version('whiptail')}, "
                      f"vim {package_version('vim')}, strace {package_version('strace')}",
                commit=commit, began=time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()))


def collect(run, figure, rnd, programs):
    for program in programs:
        if program.kind not in figure.kinds:
            continue
        value = figure.sample(rnd, program)
        if value is not None:
            run.values[figure.key].setdefault(program.key, []).append(value)


def measure(run, programs, tmp):
    """The rounds; `programs` are those with a column, the floor among them,
    which waits in no idle round."""
    everyone = programs + [BASELINE]
    finish_idle = idle.start([p for p in everyone if p.kind != "floor"], run.rounds, run.window, tmp)
    env = pane_env(tmp)
    rounds = []
    for number in range(1, run.rounds + 1):
        log(f"round {number}/{run.rounds}")
        began = time.monotonic()
        with Tmux(f"giro-bench-{os.getpid()}-{number}", env) as tm:
            rnd = Round(number, tm, tmp, everyone, run.starts, run.sittings, cpu=run.info.get("line_entry_cpu"))
            for figure in run.figures:
                if not figure.background:
                    collect(run, figure, rnd, programs)
            run.notes += rnd.notes
            rounds.append(rnd)
        log(f"round {number}/{run.rounds} took {time.monotonic() - began:.0f} s")
    log("waiting for the last idle windows to close")
    idle_rounds, notes = finish_idle()
    run.notes += notes
    for rnd, got in zip(rounds, idle_rounds):
        rnd.idle = got
        for figure in run.figures:
            if figure.background:
                collect(run, figure, rnd, programs)


def judge(run):
    for figure in run.figures:
        vals = run.values[figure.key]
        peers = {p.key: vals.get(p.key, []) for p in run.columns if p.kind == "peer"}
        floors = [v for p in run.columns if p.kind == "floor" for v in vals.get(p.key, [])]
        run.judged[figure.key] = {
            b.key: figure.judge(vals.get(b.key, []), peers, floors) if figure.floor
            else figure.judge(vals.get(b.key, []), peers) for b in run.builds}


def save(run, path):
    with open(path, "w") as f:
        json.dump(dict(info=run.info, rounds=run.rounds, starts=run.starts, sittings=run.sittings, window=run.window,
                       columns=[[p.key, p.name, p.kind] for p in run.columns],
                       builds=[[p.key, d] for p, d in run.build_info], values=run.values, notes=run.notes),
                  f, indent=1)


def load(path):
    """A run saved with --json, to be reported again without measuring."""
    with open(path) as f:
        saved = json.load(f)
    columns = [Program(name=name, key=key, argv=[], ready=None, kind=kind) for key, name, kind in saved["columns"]]
    by_key = {p.key: p for p in columns}
    build_info = [(by_key[key], d) for key, d in saved["builds"]]
    run = Run(figures=all_figures(), columns=columns, builds=[p for p, _ in build_info], build_info=build_info,
              rounds=saved["rounds"], starts=saved["starts"], sittings=saved.get("sittings", 1),
              window=saved["window"], info=saved["info"],
              values=saved["values"], notes=saved["notes"])
    for figure in run.figures:
        run.values.setdefault(figure.key, {})
    return run


def main(argv=None):
    p = argparse.ArgumentParser(prog="tools/benchmark",
                                description="giroscopio side by side with dialog, whiptail and vim, in tmux panes")
    p.add_argument("--quick", action="store_true",
                   help="a smoke run: 2 rounds, 2 start-ups, 1 sitting of line entry, 5 s idle windows")
    p.add_argument("--rounds", type=int, help="rounds (default 9)")
    p.add_argument("--starts", type=int, help="start-ups of each program per round (default 11)")
    p.add_argument("--binary", help="measure this program only, instead of the play and Release builds")
    p.add_argument("--build-root", default=os.path.join(ROOT, "build-bench"),
                   help="where the two builds go (default build-bench/)")
    p.add_argument("--doc", nargs="?", const=os.path.join(ROOT, "docs", "performance.md"),
                   help="write the table and the run to this file (default docs/performance.md)")
    p.add_argument("--json", help="write every sample to this file")
    p.add_argument("--from-json", help="report a run saved with --json again, without measuring")
    p.add_argument("--no-install", action="store_true", help="do not install what is missing")
    p.add_argument("--keep", action="store_true", help="keep the temporary folder (strace logs)")
    args = p.parse_args(argv)
    plan = dict(QUICK if args.quick else FULL)
    plan["rounds"] = args.rounds or plan["rounds"]
    plan["starts"] = args.starts or plan["starts"]
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda *_: sys.exit(130))

    try:
        if args.from_json:
            run = load(args.from_json)
        else:
            run = measured(args, plan)
        judge(run)
    except BenchError as e:
        print(f"benchmark: {e}", file=sys.stderr)
        return 1

    print(report.printed(run), flush=True)
    unmeasured = [f"{f.title}: {p.name}" for f in run.figures for p in run.columns
                  if p.kind in f.kinds and not run.values[f.key].get(p.key)]
    if args.json:
        save(run, args.json)
    if args.doc:
        old = open(args.doc).read() if os.path.exists(args.doc) else ""
        with open(args.doc, "w") as f:
            f.write(report.document(run, old))
        log(f"wrote {os.path.relpath(args.doc)}")
    if unmeasured:
        print("benchmark: not measured:\n  " + "\n  ".join(unmeasured), file=sys.stderr)
        return 2
    return 0


def measured(args, plan):
    """The two builds (or the given program) measured beside the peers."""
    ensure_tools(args.no_install)
    if args.binary:
        program = giroscopio("giroscopio", "giroscopio", os.path.abspath(args.binary))
        build_info = [(program, dict(how=f"`{args.binary}` as given", build_type="?", flags=""))]
    else:
        build_info = []
        for program, d in builds.prepare(ROOT, args.build_root, log):
            how = (f"`{builds.play_command(ROOT)}`, the README's play command" if program.key == "play"
                   else "the same, configured with `-DCMAKE_BUILD_TYPE=Release` as the `release` preset is")
            build_info.append((program, dict(d, how=how)))
    mine = [p for p, _ in build_info]
    tmp = tempfile.mkdtemp(prefix="giro-bench-")
    try:
        log("building the floor")
        floor_program = floor.prepare(tmp, mine[0], pane_env(tmp))
    except BaseException:
        shutil.rmtree(tmp, ignore_errors=True)
        raise
    columns = mine + PEERS + [floor_program]
    run = Run(figures=all_figures(), columns=columns, builds=mine, build_info=build_info, **plan)
    run.values = {f.key: {} for f in run.figures}
    run.info = machine()
    run.info["line_entry_cpu"] = proc.line_entry_cpu()
    run.info["floor"] = floor.described()
    log(f"{run.rounds} rounds on {run.info['nproc']} CPUs, load {run.info['load']}")
    began = time.monotonic()
    try:
        measure(run, columns, tmp)
    finally:
        if args.keep:
            log(f"kept {tmp}")
        else:
            shutil.rmtree(tmp, ignore_errors=True)
    run.info["duration_s"] = time.monotonic() - began
    run.info["load_after"] = " ".join(open("/proc/loadavg").read().split()[:3])
    return run
