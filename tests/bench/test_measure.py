"""The benchmark's own measuring parts: the strace reader, the terminal model
and the bound. A fault here would put wrong figures in docs/performance.md."""

import os
import pty
import select
import subprocess
import tempfile
import unittest

from bench import bound, floor, pty_start, replay, trace, vt
from bench.pane import Tmux, pane_env
from bench.programs import Program
from bench.sessions import Round

BLUE = ("i", 4)
PTS = "".join(f"\\x{b:02x}" for b in b"/dev/pts/3")
NULL = "".join(f"\\x{b:02x}" for b in b"/dev/null")
STRACE_LOG = f"""\
101  1798135862.633770 write(1<{PTS}>, "\\x41\\x42\\x1b\\x5b\\x6d", 5) = 5 <0.000011>
101  1798135862.633877 writev(1<{PTS}>, [{{iov_base="\\x43\\x44", iov_len=2}}, {{iov_base="\\x45", iov_len=1}}], 2) = 3 <0.000010>
101  1798135862.634000 write(2<{NULL}>, "\\x5a", 1) = 1 <0.000010>
101  1798135862.635000 read(0<{PTS}>, "\\x78", 4096) = 1 <0.500000>
101  1798135862.636000 write(1<{PTS}>, <unfinished ...>
102  1798135862.636100 write(1<{PTS}>, "\\x31", 1) = 1 <0.000010>
101  1798135862.636200 <... write resumed>"\\x46\\x47", 2) = 2 <0.000300>
101  1798135862.700000 exit_group(0) = ?
"""


def screen_after(*chunks, cols=10, rows=3):
    term = vt.Terminal(cols, rows)
    for c in chunks:
        term.feed(c)
    return term


class StraceLog(unittest.TestCase):
    def test_calls_on_the_terminal_in_order(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "log")
            with open(path, "w") as f:
                f.write(STRACE_LOG)
            calls = trace.calls(path, "/dev/pts/3")
        self.assertEqual([(n, d) for n, _, d in calls], [
            ("write", b"AB\x1b[m"), ("write", b"CDE"), ("read", b"x"), ("write", b"1"), ("write", b"FG"),
            ("exit", b"")])
        # a call that another process interrupted ends when it resumed and took its time
        self.assertAlmostEqual(calls[4][1], 1798135862.6363, places=6)


EVERY_CALL_LOG = f"""\
7  100.000000 poll([{{fd=0<{PTS}>, events=POLLIN}}], 1, -1) = 1 ([{{fd=0, revents=POLLIN}}])
7  100.100000 read(0<{PTS}>, "\\x47", 4096) = 1
7  100.200000 poll([{{fd=1<{PTS}>, events=POLLOUT}}], 1, -1) = 1 ([{{fd=1, revents=POLLOUT}}])
7  100.300000 write(1<{PTS}>, "\\x47", 1) = 1
7  100.400000 poll([{{fd=0<{PTS}>, events=POLLIN}}], 1, -1 <unfinished ...>
8  100.450000 write(2<{NULL}>, "\\x78", 1) = 1
7  100.500000 <... poll resumed>) = 1 ([{{fd=0, revents=POLLIN}}])
7  100.600000 read(0<{PTS}>,  <unfinished ...>
8  100.650000 --- SIGCHLD {{si_signo=SIGCHLD, si_code=CLD_EXITED}} ---
7  100.700000 <... read resumed>"\\x49", 4096) = 1
7  100.800000 write(1<{PTS}>, "\\x49", 1) = 1
7  100.900000 read(0<{PTS}>, "", 4096) = 0
7  101.000000 read(3<{NULL}>, "\\x52", 4096) = 1
8  101.050000 +++ exited with 0 +++
7  101.100000 read(0<{PTS}>, "\\x52", 4096) = 1
"""


class CallsPerKey(unittest.TestCase):
    def counted(self, after):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "log")
            with open(path, "w") as f:
                f.write(EVERY_CALL_LOG)
            return trace.calls_per_key(path, "/dev/pts/3", after)

    def test_the_calls_from_one_key_read_to_the_next(self):
        cases = [
            # after, calls per key: a call another process interrupted counts once, where it
            # began; an empty read and a read of another file are calls, not keys
            (100.05, [5, 4]),
            (100.55, [4]),  # the first key read began before: only the next keys count
            (101.05, []),
        ]
        for after, counts in cases:
            with self.subTest(after=after):
                self.assertEqual(self.counted(after), counts)


class Floor(unittest.TestCase):
    def test_writes_the_screen_it_is_given_then_each_key_back(self):
        if floor.compiler() is None:
            self.skipTest("no C compiler")
        with tempfile.TemporaryDirectory() as d:
            binary = floor.build(d)
            screen = os.path.join(d, "screen")
            with open(screen, "wb") as f:
                f.write(b"\x1b[2JREADY")
            master, slave = pty.openpty()
            p = subprocess.Popen([binary, screen], stdin=slave, stdout=slave, stderr=slave)
            os.close(slave)
            try:
                got = b""
                while not got.endswith(b"READY"):
                    got += os.read(master, 100)
                self.assertEqual(got, b"\x1b[2JREADY")
                os.write(master, b"G")
                answer = b""
                while select.select([master], [], [], 0.3)[0]:
                    answer += os.read(master, 100)
                self.assertEqual(answer, b"G", "the key comes back once, not echoed too")
            finally:
                p.kill()
                p.wait()
                os.close(master)

    def test_times_the_floor(self):
        cases = [(3.0, 2.0, "1.50x the floor"), (2.0, 2.0, "1.00x the floor"), (None, 2.0, ""), (3.0, None, ""),
                 (3.0, 0, "")]
        for value, at_floor, said in cases:
            with self.subTest(value=value, floor=at_floor):
                self.assertEqual(floor.times(value, at_floor), said)


class TerminalModel(unittest.TestCase):
    def test_erase_fills_with_the_background_in_force(self):
        cases = [
            # sequence, cells that become blue blanks (row-major, 10 columns)
            (b"\x1b[44m\x1b[2J", set(range(30))),
            (b"\x1b[2;4H\x1b[44m\x1b[K", set(range(13, 20))),
            (b"\x1b[2;4H\x1b[44m\x1b[1K", set(range(10, 14))),
            (b"\x1b[2;4H\x1b[44m\x1b[3X", {13, 14, 15}),
            (b"\x1b[3;9H\x1b[44m\x1b[J", {28, 29}),
        ]
        for seq, blue in cases:
            with self.subTest(seq=seq):
                cells = screen_after(seq).cells()
                self.assertEqual({i for i, c in enumerate(cells) if c[2] == BLUE}, blue)
                self.assertTrue(all(c[0] == " " for c in cells))

    def test_cursor_moves_line_ends_and_repeats(self):
        cases = [
            (b"ab\ncd", ["ab", "  cd", ""]),                    # LF alone goes down, output processing off
            (b"ab\r\ncd", ["ab", "cd", ""]),
            (b"0123456789X", ["0123456789", "X", ""]),          # the wrap waits for the next glyph
            (b"0123456789\rY", ["Y123456789", "", ""]),
            (b"\x1b[3;5Hxy\x1b[2Az", ["      z", "", "    xy"]),
            (b"\x1b[2;2Hab\bc\x1b[3b", ["", " acccc", ""]),
            (b"a\nb\nc\nd", [" b", "  c", "   d"]),              # LF on the last row scrolls
            (b"\x1b]0;title\x07ok\x1bP+q\x1b\\!", ["ok!", "", ""]),
            (b"\xc3\xa8\xe2\x96\x88", ["è█", "", ""]),
        ]
        for data, rows in cases:
            with self.subTest(data=data):
                self.assertEqual(screen_after(data).text().split("\n"), rows)

    def test_a_sequence_split_between_writes(self):
        term = screen_after(b"\x1b[3", b"1mA\xc3", b"\xa8")
        self.assertEqual(term.cells()[:2], [("A", ("i", 1), None, frozenset()), ("è", ("i", 1), None, frozenset())])

    def test_pens(self):
        cells = screen_after(b"\x1b[1;38;5;200;44mA\x1b[22;39mB\x1b[38;2;1;2;3;49mC\x1b[mD").cells()
        self.assertEqual(cells[:4], [("A", ("i", 200), BLUE, frozenset({1})), ("B", None, BLUE, frozenset()),
                                     ("C", ("rgb", (1, 2, 3)), None, frozenset()), ("D", None, None, frozenset())])


def screens_of(writes):
    """A blank 10x3 screen, then the screen after each write."""
    term = vt.Terminal(10, 3)
    screens = [term.cells()]
    for w in writes:
        term.feed(w)
        screens.append(term.cells())
    return screens


class Bound(unittest.TestCase):
    def test_least_bytes_of_each_write(self):
        cases = [
            # writes after a blank screen, the bound of each
            ([b"\x1b[44mA"], [6]),                 # glyph 1 + ESC [ 4 4 m
            ([b"\x1b[44mA\x1b[1;6HB"], [8]),       # two glyphs, one jump, one pen
            ([b"\x1b[31;44mA"], [6]),              # one SGR could set either colour: the cheaper counts
            ([b"\x1b[44mA", b"B"], [6, 1]),        # the pen left in force costs nothing again
            ([b"\x1b[38;5;200;48;5;100mA"], [12]),  # ESC [ 3 8 ; 5 ; 2 0 0 m or its background's like
            ([b"\x1b[38;5;200mA"], [6]),           # a pen costs its cheapest one-attribute SGR: ESC [ 4 9 m
            ([b"\x1b[44m\x1b[2J"], [35]),          # 30 blanks: an erase can go under the bound
            ([b"\xe2\x96\x88"], [3]),              # a glyph costs its UTF-8 bytes
        ]
        for writes, expected in cases:
            with self.subTest(writes=writes):
                self.assertEqual([b for _, b in bound.steps(screens_of(writes))], expected)

    def test_least_bytes_of_each_write_in_reading_order(self):
        cases = [
            # writes after a blank screen, the bound of each
            ([b"\x1b[44mA"], [6]),                      # glyph 1 + ESC [ 4 4 m
            ([b"\x1b[31mA\x1b[32mB\x1b[31mC"], [18]),    # every change of pen in reading order: 3 x 5 + 3
            ([b"\x1b[31mA\x1b[32mB", b"\x1b[31mC"], [12, 6]),  # the next write starts from the last pen
            ([b"\x1b[31;44mA\x1b[mB"], [13]),           # the reset ESC [ m is cheaper than ESC [ 3 9 ; 4 9 m
            ([b"\x1b[38;5;200mA \x1b[38;5;201mB"], [25]),  # an unchanged blank between: 1 byte to jump it
            ([b"\x1b[38;5;200;48;5;100mA\x1b[38;5;201mB"], [33]),  # 20 + 11: only the foreground said again
            ([b"\x1b[31mA\x1b[1;5HB"], [10]),             # the pen kept; 3 cells to pass: rewritten
            ([b"\x1b[44m\x1b[2J\x1b[31mA"], [38]),       # ESC [ 3 1 ; 4 4 m A, then 29 blanks in that pen
        ]
        for writes, expected in cases:
            with self.subTest(writes=writes):
                self.assertEqual(bound.reading_steps(screens_of(writes), cols=10), expected)

    def test_least_bytes_of_a_cursor_move(self):
        cases = [
            # from (row, column), to (row, column): bytes
            ((3, 5), (3, 5), 0),
            ((3, 5), (3, 7), 2),      # two cells rewritten
            ((3, 5), (3, 11), 3),     # a tab to 9 and 2 cells; ESC [ 6 C is 4
            ((3, 5), (3, 20), 4),     # ESC [ 1 5 C is 5: no jump costs more than ESC 7 and ESC 8
            ((3, 2), (3, 17), 2),     # two tabs
            ((3, 40), (3, 39), 1),    # BS
            ((3, 40), (3, 1), 1),     # CR
            ((3, 40), (4, 40), 1),    # LF
            ((3, 40), (4, 1), 2),     # CR LF
            ((3, 51), (4, 28), 4),    # LF ESC [ 2 3 D would be 6: ESC 7 once, ESC 8 here
            ((3, 81), (4, 1), 0),     # the wrap pending in the last column
            ((20, 3), (2, 3), 4),
        ]
        for (r1, c1), (r2, c2), expected in cases:
            with self.subTest(start=(r1, c1), end=(r2, c2)):
                self.assertEqual(bound.move_cost(r1, c1, r2, c2), expected)

    def test_steps_join_a_write_that_ends_inside_a_sequence(self):
        self.assertEqual(replay.steps_of([b"A\x1b[3", b"1mB", b"\xc3", b"\xa8C", b"D"]),
                         [(b"A\x1b[31mB", [0, 1]), (b"\xc3\xa8C", [2, 3]), (b"D", [4])])


class StartInAPseudoTerminal(unittest.TestCase):
    def test_the_first_screen_is_the_piece_that_completes_it(self):
        ready = lambda text: "AB" in text  # noqa: E731
        cases = [
            ([(1.0, b"A"), (2.0, b"B"), (3.0, b"C")], 2.0),
            ([(1.0, b"\x1b["), (2.0, b"2JAB")], 2.0),  # a sequence split between pieces
            ([(1.0, b"AB"), (2.0, b"\x1b[2J")], 1.0),  # what comes after does not count
            ([(1.0, b"A"), (2.0, b"\x1b[DB")], None),  # B over A: never both
        ]
        for pieces, at in cases:
            with self.subTest(pieces=pieces):
                self.assertEqual(pty_start.first_screen_at(pieces, ready), at)

    def test_a_program_started_on_its_own_terminal(self):
        env = dict(PATH=os.environ.get("PATH", "/usr/bin:/bin"), TERM="xterm")
        # Pauses longer than the quiet that ends a start: before any output,
        # and inside the first screen, which is read to its end.
        script = "stty size; sleep {}; printf ONE; sleep {}; printf TWO; read x"
        for before, inside in [(0.0, 0.05), (0.3, 0.3)]:
            with self.subTest(before=before, inside=inside):
                argv = ["sh", "-c", script.format(before, inside)]
                t0, pieces = pty_start.arrivals(argv, env, ready=lambda text: "ONETWO" in text)
                text = b"".join(d for _, d in pieces)
                self.assertIn(b"25 80", text)
                self.assertTrue(text.endswith(b"ONETWO"), text)
                self.assertGreaterEqual(pieces[-1][0] - t0, before + inside)


class LineEntrySitting(unittest.TestCase):
    # Echoes each key and logs it with its own name and the CPUs it may run
    # on; `quits` ends after the first key instead.
    TYPIST = ("stty raw -echo; printf NOME; while c=$(dd bs=1 count=1 2>/dev/null); do "
              "printf %s \"$c\"; echo \"$0 $c $(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/$$/status)\" "
              ">> log; [ \"$0\" = quits ] && exit; done")

    CPU = sorted(os.sched_getaffinity(0))[-1]

    def typist(self, name):
        return Program(name=name, key=name, argv=["sh", "-c", self.TYPIST, name],
                       ready=lambda text: "NOME" in text, kind="peer")

    def test_each_letter_goes_to_every_program_before_the_next(self):
        with tempfile.TemporaryDirectory() as home:
            programs = [self.typist("one"), self.typist("two"), self.typist("quits")]
            with Tmux(f"giro-bench-test-{os.getpid()}", pane_env(home)) as tm:
                rnd = Round(1, tm, home, programs, starts=1, sittings=2, letters="AB", cpu=self.CPU)
                entries = {p.key: rnd.line_entry(p) for p in programs}
            with open(os.path.join(home, "log")) as f:
                logged = [line.split() for line in f.read().split("\n")[:-1]]
        typed = [f"{name} {key}" for name, key, _ in logged]
        self.assertEqual({cpus for _, _, cpus in logged}, {str(self.CPU)})
        for name in ("one", "two"):
            self.assertEqual(len(entries[name].screen_ms), 4)
            self.assertTrue(all(ms > 0 for ms in entries[name].screen_ms), entries[name])
        self.assertIsNone(entries["quits"])
        self.assertEqual(len(rnd.notes), 1, rnd.notes)
        self.assertIn("quits", rnd.notes[0])
        # the first sitting, where `quits` goes after its first key; the
        # second, without it
        self.assertEqual([sorted(typed[:3]), sorted(typed[3:5]), sorted(typed[5:7]), sorted(typed[7:])],
                         [["one A", "quits A", "two A"], ["one B", "two B"], ["one A", "two A"], ["one B", "two B"]])

if __name__ == "__main__":
    unittest.main()
