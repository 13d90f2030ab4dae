"""giroscopio.exe under wine in a tmux pane, as a person plays it.

Wine's console in a terminal shows faithfully the text, the cursor, the
sixteen foreground colours and the keys; it loses the backgrounds, resizes
and the bell, so these tests judge only the former. Wine decodes the keys
tmux sends into the console's key records, which the program's key table
reads: Home and End go as ESC [ H and ESC [ F, a key right after ESC waits a
moment, Ctrl+C goes alone.

The environment names the program (GIROSCOPIO_EXE), the helper that notes the
console's state around it (CONSOLE_STATE_EXE), wine and its prefix (WINE,
WINEPREFIX, WINE_TMPDIR) and tmux (TMUX_PROGRAM, TMUX_TMPDIR).
"""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

# The title screen as every suite expects it, one line a row.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "screens", "title.txt"),
          encoding="utf-8") as title_file:
    TITLE_ROWS = title_file.read().split("\n")
# The rows the title is known by: its prompt and its frame.
TITLE_MARKS = [2] + list(range(7, 14))

# The colour number of each cell of the frame's top row.
FRAME_TOP_COLOURS = [2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8]
# How wine's console shows each colour number in the terminal: the index of
# the terminal's 16 colours, or None for its default colour (light grey,
# the console's default attribute, goes as the terminal's own).
SHOWN_AS = {
    0: 0, 1: 4, 2: 2, 3: 6, 4: 1, 5: 5, 6: 3, 7: None,
    8: 8, 9: 12, 10: 10, 11: 14, 12: 9, 13: 13, 14: 11, 15: 15,
}
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def capture_cells(text, rows, cols):
    """Parses capture-pane -p -e into rows of (character, foreground)."""
    grid = []
    fg = None
    for line in text.split("\n")[:rows]:
        row = []
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                params = [int(p) if p else 0 for p in m.group(1).split(";")]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p in (0, 39):
                        fg = None
                    elif 30 <= p <= 37:
                        fg = p - 30
                    elif 90 <= p <= 97:
                        fg = p - 90 + 8
                    elif p == 38 and i + 2 < len(params) and params[i + 1] == 5:
                        fg = params[i + 2]
                        i += 2
                    elif p in (38, 48) and i + 4 < len(params) and params[i + 1] == 2:
                        i += 4
                    elif p == 48 and i + 2 < len(params):
                        i += 2
                    i += 1
                pos = m.end()
                continue
            row.append((line[pos], fg))
            pos += 1
        row += [(" ", None)] * (cols - len(row))
        grid.append(row[:cols])
    while len(grid) < rows:
        grid.append([(" ", None)] * cols)
    return grid


class Pane:
    """The program (or another command) under wine in a tmux pane of its own."""

    def __init__(self, args, notes, cols=80, rows=25):
        self.dir = tempfile.mkdtemp(prefix="wine-pane-", dir=os.environ["TMUX_TMPDIR"])
        self.socket = os.path.join(self.dir, "socket")
        self.status_file = os.path.join(self.dir, "status")
        env = " ".join([
            "WINEPREFIX=" + shell_quote(os.environ["WINEPREFIX"]),
            "TMPDIR=" + shell_quote(os.environ["WINE_TMPDIR"]),
            "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=",
        ])
        command = [os.environ["WINE"], os.environ["CONSOLE_STATE_EXE"], windows_path(notes)] + args
        # The shell outlives a Ctrl+C that the terminal sends as a signal too.
        script = "trap : INT; env %s %s; echo $? > %s; exec sleep 100000" % (
            env, " ".join(shell_quote(a) for a in command), shell_quote(self.status_file))
        self.tmux("new-session", "-d", "-x", str(cols), "-y", str(rows), "sh", "-c", script)

    def tmux(self, *args):
        return subprocess.run([os.environ["TMUX_PROGRAM"], "-S", self.socket, "-f", "/dev/null"] + list(args),
                              check=True, capture_output=True, text=True).stdout

    def close(self):
        subprocess.run([os.environ["TMUX_PROGRAM"], "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)

    def text(self, literal):
        self.tmux("send-keys", "-l", literal)

    def key(self, name):
        self.tmux("send-keys", name)

    def bytes(self, raw):
        self.tmux("send-keys", "-H", *["%02x" % b for b in raw.encode()])

    def cells(self):
        return capture_cells(self.tmux("capture-pane", "-p", "-e", "-N"), 25, 80)

    def row(self, cells, row):
        return "".join(c for c, _ in cells[row - 1]).rstrip()

    def cursor(self):
        x, y, flag = self.tmux("display", "-p", "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(y) + 1, int(x) + 1, flag == "1"

    def wait_for(self, condition, what, timeout=30):
        end = time.monotonic() + timeout
        while True:
            cells = self.cells()
            if condition(cells):
                return cells
            if time.monotonic() > end:
                raise AssertionError("never came: %s; the screen:\n%s" % (
                    what, "\n".join(self.row(cells, r) for r in range(1, 26))))
            time.sleep(0.05)

    def wait_for_row(self, row, text, timeout=30):
        return self.wait_for(lambda c: self.row(c, row) == text, "row %d %r" % (row, text), timeout)

    def wait_for_cursor(self, want, timeout=10):
        end = time.monotonic() + timeout
        while self.cursor() != want:
            if time.monotonic() > end:
                raise AssertionError("the cursor is at %s, not at %s" % (self.cursor(), want))
            time.sleep(0.05)

    def exit_status(self, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        raise AssertionError("the program did not end")


def shell_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def title_shown(pane, cells):
    return all(pane.row(cells, row) == TITLE_ROWS[row - 1].rstrip() for row in TITLE_MARKS)


class WineConsole(unittest.TestCase):
    def setUp(self):
        self.notes = os.path.join(tempfile.mkdtemp(prefix="wine-notes-", dir=os.environ["TMUX_TMPDIR"]), "notes")
        self.pane = Pane([windows_path(os.environ["GIROSCOPIO_EXE"])], self.notes)

    def tearDown(self):
        self.pane.close()
        shutil.rmtree(os.path.dirname(self.notes), ignore_errors=True)

    def title(self):
        return self.pane.wait_for(lambda c: title_shown(self.pane, c), "the title screen")

    def assert_console_given_back(self):
        with open(self.notes) as f:
            before, after = f.read().splitlines()
        self.assertEqual(after.replace("after ", "", 1), before.replace("before ", "", 1))

    def test_escape_on_the_title_ends_with_the_title_in_its_colours(self):
        cells = self.title()
        top = cells[6][27:27 + 23]
        self.assertEqual([fg for _, fg in top], [SHOWN_AS[n] for n in FRAME_TOP_COLOURS])
        self.assertEqual({fg for _, fg in cells[1][2:70]}, {SHOWN_AS[5]}, "the prompt in magenta")
        self.assertEqual(self.pane.cursor()[2], False, "the cursor hidden on the title")
        self.pane.key("Escape")
        self.assertEqual(self.pane.exit_status(), 0)
        cells = self.pane.cells()
        self.assertTrue(title_shown(self.pane, cells), "the last screen is the title")
        self.assertEqual([fg for _, fg in cells[6][27:27 + 23]], [SHOWN_AS[n] for n in FRAME_TOP_COLOURS])
        self.assertEqual(self.pane.cursor(), (3, 1, True))
        self.assert_console_given_back()

    def card(self):
        self.title()
        self.pane.text("x")
        return self.pane.wait_for_row(5, "    NOME:")

    def test_ctrl_c_on_the_title_is_a_key(self):
        self.title()
        time.sleep(0.1)
        self.pane.key("C-c")
        self.pane.wait_for_row(5, "    NOME:")

    def test_ctrl_c_while_typing_breaks_and_ends_after_a_key(self):
        self.card()
        self.pane.text("Mar")
        self.pane.wait_for_row(5, "    NOME: Mar")
        self.assertEqual(self.pane.cursor(), (5, 14, True), "the cursor shows while typing")
        time.sleep(0.1)
        self.pane.key("C-c")
        self.pane.wait_for_row(5, "    NOME: Mar*Break*")
        self.pane.wait_for_row(6, "Hit any key to return to system")
        time.sleep(0.1)
        self.pane.text("k")
        self.assertEqual(self.pane.exit_status(), 0)
        self.pane.wait_for_cursor((7, 1, True))
        self.assert_console_given_back()

    def report(self, cells):
        rows = []
        for r in range(10, 25):
            row = self.pane.row(cells, r)
            if not row:
                break
            rows.append(row)
        return " ".join(rows)

    def test_a_whole_visit(self):
        self.card()
        # The line editor's keys: "ario", Home, insert "M": "Mario"; End, "x",
        # Left, Del takes the x back; F1, Up, Alt+X, PgDn and F12 change nothing.
        self.pane.text("ario")
        self.pane.wait_for_row(5, "    NOME: ario")
        self.pane.bytes("\x1b[H")
        time.sleep(0.1)
        self.pane.key("IC")
        self.pane.text("M")
        self.pane.wait_for_row(5, "    NOME: Mario")
        self.assertEqual(self.pane.cursor(), (5, 12, True))
        self.pane.bytes("\x1b[F")
        self.pane.text("x")
        self.pane.wait_for_row(5, "    NOME: Mariox")
        self.pane.key("Left")
        self.pane.key("DC")
        self.pane.key("F1")
        self.pane.key("Up")
        time.sleep(0.1)
        self.pane.key("M-x")
        self.pane.key("NPage")
        self.pane.key("F12")
        self.pane.wait_for_row(5, "    NOME: Mario")
        self.pane.wait_for_cursor((5, 16, True))
        # Right at the end appends a blank, Backspace takes it back.
        self.pane.key("Right")
        self.pane.wait_for_cursor((5, 17, True))
        self.pane.key("BSpace")
        self.pane.wait_for_cursor((5, 16, True))
        self.pane.key("Enter")
        self.pane.wait_for_row(5, "    NOME: MARIO")
        # An accented letter, and ESC that erases the line typed so far.
        self.pane.wait_for_row(6, " COGNOME:")
        self.pane.text("Bianchi")
        self.pane.wait_for_row(6, " COGNOME: Bianchi")
        self.pane.key("Escape")
        self.pane.wait_for_row(6, " COGNOME:")
        time.sleep(0.1)
        self.pane.text("Niccolò")
        self.pane.wait_for_row(6, " COGNOME: Niccolò")
        self.pane.key("Enter")
        cells = self.pane.wait_for_row(6, " COGNOME: NICCOLò")
        self.assertEqual({fg for _, fg in cells[5][10:17]}, {SHOWN_AS[2]}, "the card's text in green")
        self.pane.wait_for_row(7, "    ETA':")
        self.pane.text("40")
        self.pane.key("Enter")
        self.pane.wait_for_row(8, "   SESSO: M/F")
        self.pane.text("m")
        self.pane.wait_for(lambda c: self.pane.row(c, 17) == "     5) CASALINGA/O", "the categories")
        self.pane.text("1")
        self.pane.wait_for(lambda c: self.pane.row(c, 17) == "     5) CARDIACI", "the complaints")
        self.pane.text("2")
        previous = ""
        for _ in range(3):
            cells = self.pane.wait_for(lambda c: self.pane.row(c, 8) not in ("", previous) and
                                       self.pane.row(c, 12).endswith("3) POCO/TALVOLTA"), "a question")
            previous = self.pane.row(cells, 8)
            self.assertEqual({fg for ch, fg in cells[7] if ch != " "}, {SHOWN_AS[10]}, "questions in light green")
            self.pane.text("1")
        self.pane.wait_for(lambda c: "MUMBLE" in self.pane.row(c, 10), "the doctor thinking", 60)
        cells = self.pane.wait_for(lambda c: self.pane.row(c, 5).strip() == "PREMERE UN TASTO PER CONTINUARE" and
                                   self.report(c).endswith("."), "the report", 60)
        self.assertIn("Sig. MARIO NICCOLò, si può accomodare dalla mia segretaria. Mi deve £", self.report(cells))
        # The report's first polls drop what is typed: a key again until the title comes.
        for _ in range(20):
            self.pane.text("y")
            try:
                self.pane.wait_for(lambda c: title_shown(self.pane, c), "the title again", 1)
                break
            except AssertionError:
                pass
        self.title()
        time.sleep(0.1)
        self.pane.key("Escape")
        self.assertEqual(self.pane.exit_status(), 0)
        self.assert_console_given_back()


class SmallWindow(unittest.TestCase):
    def test_a_window_too_small_says_so(self):
        notes = os.path.join(tempfile.mkdtemp(prefix="wine-notes-", dir=os.environ["TMUX_TMPDIR"]), "notes")
        pane = Pane([windows_path(os.environ["GIROSCOPIO_EXE"])], notes, cols=60, rows=20)
        try:
            cells = pane.wait_for(lambda c: pane.row(c, 2) != "", "the notice")
            self.assertEqual(pane.row(cells, 1), "Finestra troppo piccola: servono")
            self.assertEqual(pane.row(cells, 2), "almeno 80 colonne e 24 righe.")
            self.assertEqual([pane.row(cells, r)[:60] for r in range(3, 21)], [""] * 18)
            self.assertEqual(pane.cursor()[2], False)
            time.sleep(0.5)
            pane.key("Escape")
            self.assertEqual(pane.exit_status(), 0)
        finally:
            pane.close()
            shutil.rmtree(os.path.dirname(notes), ignore_errors=True)


class CommandLine(unittest.TestCase):
    def run_exe(self, *args, stdin=None):
        env = dict(os.environ, TMPDIR=os.environ["WINE_TMPDIR"], WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        return subprocess.run([os.environ["WINE"], os.environ["GIROSCOPIO_EXE"]] + list(args), env=env,
                              stdin=stdin if stdin is not None else subprocess.DEVNULL,
                              capture_output=True, timeout=60)

    def test_help_and_version(self):
        shown = self.run_exe("--help")
        self.assertEqual(shown.returncode, 0)
        self.assertTrue(shown.stdout.startswith(b"Usage: giroscopio [--help | --version]"), shown.stdout)
        shown = self.run_exe("extra", "--version", "--help")
        self.assertEqual(shown.returncode, 0)
        self.assertTrue(re.match(rb"giroscopio \d+\.\d+\.\d+\r?\n", shown.stdout), shown.stdout)
        self.assertIn(b"Licence: MIT", shown.stdout)

    def test_no_console_is_refused(self):
        shown = self.run_exe()
        self.assertEqual(shown.returncode, 1)
        self.assertIn(b"giroscopio: needs a console window on standard input and output", shown.stderr)


if __name__ == "__main__":
    unittest.main()
