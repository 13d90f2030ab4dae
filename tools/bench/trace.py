"""A run under strace: every read from and write to the pane's terminal, by
the program and its children, with the time each call ended."""

import re

LINE = re.compile(
    r"^(\d+)\s+(\d+\.\d+)\s+(read|write|writev|exit_group)\((.*)\)\s+=\s+(-?\d+|\?)(?:[^<]*)(?:<(\d+\.\d+)>)?\s*$")
FD_ARG = re.compile(r"^(\d+)<([^>]*)>")
HEX = re.compile(r"\\x([0-9a-f]{2})")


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
            fd_path = _unhex(fd.group(2)).decode(errors="replace") if "\\x" in fd.group(2) else fd.group(2)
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
