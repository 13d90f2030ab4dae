"""A run under strace: every read from and write to the pane's terminal, by
the program and its children, with the time each call ended."""

import re

LINE = re.compile(
    r"^(\d+)\s+(\d+\.\d+)\s+(read|write|writev|exit_group)\((.*)\)\s+=\s+(-?\d+|\?)(?:[^<]*)(?:<(\d+\.\d+)>)?\s*$")
FD_ARG = re.compile(r"^(\d+)<([^>]*)>")
HEX = re.compile(r"\\x([0-9a-f]{2})")


def every_call_argv(logfile, command):
    """strace of every system call, for calls per key."""
    return ["strace", "-f", "-ttt", "-y", "-o", logfile, "--"] + command


def calls_per_key(path, tty, after):
    """How many system calls the program made for each key read from `tty`
    after the time `after` (strace's clock): from the read that took a key
    to the read that took the next, by any of its processes. A call that
    another interrupted counts once, where it began."""
    counted = []     # the calls in order: True where a key was read
    unfinished = {}  # pid -> (where its call was counted, the call's head)
    with open(path, errors="replace") as f:
        for raw in f:
            m = re.match(r"^(\d+)\s+(\d+\.\d+)\s+(.*)$", raw.rstrip("\n"))
            if not m or float(m.group(2)) < after:
                continue
            pid, rest = m.group(1), m.group(3)
            resumed = re.match(r"^<\.\.\. \w+ resumed>(.*)$", rest)
            if resumed:
                if pid not in unfinished:
                    continue
                at, head = unfinished.pop(pid)
                counted[at] = _reads_a_key(head + resumed.group(1), tty)
                continue
            if not re.match(r"^\w+\(", rest):
                continue  # signals and exits
            if rest.endswith("<unfinished ...>"):
                unfinished[pid] = (len(counted), rest[: -len("<unfinished ...>")].rstrip())
                counted.append(False)
                continue
            counted.append(_reads_a_key(rest, tty))
    keys = [i for i, key in enumerate(counted) if key]
    return [b - a for a, b in zip(keys, keys[1:])]


def _reads_a_key(call, tty):
    m = re.match(r"^read\((.*)\)\s+=\s+(-?\d+)", call)
    fd = m and FD_ARG.match(m.group(1))
    return bool(fd and _fd_path(fd.group(2)) in (tty, "/dev/tty") and int(m.group(2)) > 0)


def _fd_path(shown):
    """The path of an fd as strace -y shows it, with or without -xx."""
    return _unhex(shown).decode(errors="replace") if "\\x" in shown else shown


def argv(logfile, command):
    return ["strace", "-f", "-ttt", "-T", "-y", "-xx", "-s", "1048576",
            "-e", "trace=read,write,writev,exit_group", "-o", logfile, "--"] + command


def _unhex(text):
    return bytes(int(h, 16) for h in HEX.findall(text))


def calls(path, tty):
    """(name, end time, bytes) of each read and write on `tty` (or /dev/tty),
    in order; the first process's exit_group as ('exit', time, b'')."""
    out = []
    main_pid = None
    unfinished = {}
    with open(path, errors="replace") as f:
        for raw in f:
            m0 = re.match(r"^(\d+)\s+(\d+\.\d+)\s+(.*)$", raw.rstrip("\n"))
            if not m0:
                continue
            pid, ts, rest = m0.groups()
            if rest.endswith("<unfinished ...>"):
                unfinished[pid] = (ts, rest[: -len("<unfinished ...>")].rstrip())
                continue
            resumed = re.match(r"^<\.\.\. (\w+) resumed>(.*)$", rest)
            if resumed and pid in unfinished:
                ts0, head = unfinished.pop(pid)
                ts, rest = ts0, head + resumed.group(2)
            m = LINE.match(f"{pid} {ts} {rest}")
            if not m:
                continue
            pid, ts, name, args, ret, dur = m.groups()
            main_pid = main_pid or pid
            end = float(ts) + float(dur or 0)
            if name == "exit_group":
                if pid == main_pid:
                    out.append(("exit", float(ts), b""))
                continue
            fd = FD_ARG.match(args)
            if not fd:
                continue
            fd_path = _fd_path(fd.group(2))
            if fd_path not in ("/dev/tty", tty) or ret == "?" or int(ret) <= 0:
                continue
            data_args = args[fd.end():]
            if name == "writev":
                out.append(("write", end, _unhex(data_args)[: int(ret)]))
                continue
            quoted = re.search(r'"((?:\\x[0-9a-f]{2})*)"', data_args)
            out.append((name, end, (_unhex(quoted.group(1)) if quoted else b"")[: int(ret)]))
    return out


def writes(log):
    return [(t, d) for n, t, d in log if n == "write"]
