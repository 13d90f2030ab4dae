"""Programs in the panes of a private tmux server, driven through one
control-mode client whose %output notifications time every pane's output."""

import collections
import os
import re
import subprocess
import threading
import time

COLS, ROWS = 80, 25
QUIET = 0.25      # seconds without output after which a screen counts as done
KEY_QUIET = 0.03  # the same after a key that answers with a small change


class BenchError(Exception):
    pass


def rows_of(text):
    lines = text.split("\n")
    return lines + [""] * (ROWS - len(lines))


def quote(word):
    return "'" + word.replace("'", "'\"'\"'") + "'"


def unescape_output(data):
    return re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), data)


class Pane:
    def __init__(self, pane_id, pid, tty, t0):
        self.id, self.pid, self.tty, self.t0 = pane_id, pid, tty, t0


class Tmux:
    def __init__(self, name, env, term="tmux-256color"):
        self.base = ["tmux", "-L", name, "-f", "/dev/null"]
        self.name = name
        self.env = env
        # window-size manual crashes tmux 3.3a on new-window; default-size does the job
        subprocess.run(self.base + [
            "new-session", "-d", "-s", "bench", "-x", str(COLS), "-y", str(ROWS), "sleep 100000000",
            ";", "set", "-s", "escape-time", "0",
            ";", "set", "-g", "status", "off",
            ";", "set", "-g", "default-size", f"{COLS}x{ROWS}",
            ";", "set", "-g", "automatic-rename", "off",
            ";", "set", "-g", "default-terminal", term,
        ], env=env, check=True, capture_output=True, cwd=env["HOME"])
        self.cond = threading.Condition()
        self.blocks = []
        self.outputs = collections.defaultdict(list)
        self.dead = False
        self.proc = subprocess.Popen(self.base + ["-C", "attach", "-t", "bench"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, bufsize=0)
        threading.Thread(target=self._read, daemon=True).start()
        with self.cond:
            if not self.cond.wait_for(lambda: self.blocks or self.dead, 10):
                raise BenchError("tmux control client did not attach")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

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
                        if line.startswith((b"%end ", b"%error ")):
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
        """Sends one command; returns when it was sent, its answer's lines and
        when the answer arrived."""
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
        """The pane runs argv itself, without a shell; argv[0] is `env`, so that
        every program pays the same exec."""
        t, lines, _ = self.ctl("new-window -d -P -F " + quote("#{pane_id} #{pane_pid} #{pane_tty}") + " "
                               + " ".join(quote(a) for a in argv))
        pane_id, pid, tty = lines[0].decode().split()
        return Pane(pane_id, int(pid), tty, t)

    def capture(self, pane):
        _, lines, t_end = self.ctl(f"capture-pane -p -t {pane.id}")
        return "\n".join(l.decode("utf-8", errors="replace") for l in lines), t_end

    def send(self, pane, keys, literal=False):
        flag = "-l " if literal else ""
        t, _, _ = self.ctl(f"send-keys {flag}-t {pane.id} " + " ".join(quote(k) for k in keys))
        return t

    def kill(self, pane):
        try:
            self.ctl(f"kill-pane -t {pane.id}")
        except BenchError:
            pass

    def outputs_of(self, pane):
        with self.cond:
            return list(self.outputs[pane.id])

    def last_output(self, pane, before=None):
        times = [t for t, _ in self.outputs_of(pane) if before is None or t <= before]
        return times[-1] if times else None

    def first_output_after(self, pane, t0, timeout=5.0):
        def found():
            return any(t > t0 for t, _ in self.outputs[pane.id])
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
            os.unlink(os.path.join(socket_dir, self.name))
        except OSError:
            pass


def wait_for(tm, pane, pred, timeout, what):
    """Polls the pane's text until `pred` holds; returns the text and when the
    capture that showed it was answered."""
    deadline = time.monotonic() + timeout
    while True:
        text, t_end = tm.capture(pane)
        if pred(text):
            return text, t_end
        if time.monotonic() > deadline:
            raise BenchError(f"timed out waiting for {what}; the pane shows:\n{text}")
        time.sleep(0.002)


def wait_quiet(tm, pane, quiet=QUIET, timeout=10.0):
    """Waits until the pane has sent nothing for `quiet` seconds; returns the
    time of its last output."""
    deadline = time.monotonic() + timeout
    while True:
        last = tm.last_output(pane) or pane.t0
        now = time.monotonic()
        if now - last >= quiet:
            return last
        if now > deadline:
            raise BenchError(f"{pane.id} never went quiet")
        time.sleep(min(quiet - (now - last), 0.02) + 0.0005)


def pane_env(home):
    env = dict(PATH="/usr/local/bin:/usr/bin:/bin", HOME=home, LANG="C.UTF-8", TERM="tmux-256color",
               SHELL="/bin/sh", USER=os.environ.get("USER", "root"))
    if "TMUX_TMPDIR" in os.environ:
        env["TMUX_TMPDIR"] = os.environ["TMUX_TMPDIR"]  # where the servers' sockets go
    return env
