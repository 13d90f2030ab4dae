"""A model of the terminal for the bytes giroscopio writes, cell by cell with
colours: what a pane capture cannot give, since tmux leaves out the cells that
an erase filled with a background. It follows xterm with background colour
erase, as tmux is; the replay checks its text against tmux's after every step.

Screens are lists of 2000 cells (glyph, foreground, background, attributes)."""

import codecs
import re

from bench.pane import COLS, ROWS

CSI = re.compile(rb"\[([\x30-\x3f]*)([\x20-\x2f]*)([\x40-\x7e])")
DEFAULT_PEN = (None, None, frozenset())


def parse_sgr(params, pen):
    fg, bg, flags = pen
    flags = set(flags)
    parts = [int(p) if p else 0 for p in re.split(r"[;:]", params)] if params else [0]
    i = 0
    while i < len(parts):
        p = parts[i]
        if p == 0:
            fg, bg, flags = None, None, set()
        elif 1 <= p <= 9:
            flags.add(p)
        elif p in (21, 22):
            flags -= {1, 2}
        elif 23 <= p <= 29:
            flags.discard(p - 20)
        elif 30 <= p <= 37:
            fg = ("i", p - 30)
        elif 90 <= p <= 97:
            fg = ("i", p - 90 + 8)
        elif 40 <= p <= 47:
            bg = ("i", p - 40)
        elif 100 <= p <= 107:
            bg = ("i", p - 100 + 8)
        elif p == 39:
            fg = None
        elif p == 49:
            bg = None
        elif p in (38, 48) and i + 1 < len(parts):
            if parts[i + 1] == 5 and i + 2 < len(parts):
                colour = ("i", parts[i + 2])
                i += 2
            elif parts[i + 1] == 2 and i + 4 < len(parts):
                colour = ("rgb", tuple(parts[i + 2:i + 5]))
                i += 4
            else:
                colour = None
                i += 1
            if p == 38:
                fg = colour
            else:
                bg = colour
        i += 1
    return fg, bg, frozenset(flags)


class Terminal:
    def __init__(self, cols=COLS, rows=ROWS):
        self.cols, self.rows = cols, rows
        self.pen = DEFAULT_PEN
        self.main = self._blank_screen()
        self.alternate = None
        self.row = self.col = 0
        self.wrap_pending = False
        self.autowrap = True
        self.top, self.bottom = 0, rows - 1
        self.saved = (0, 0, DEFAULT_PEN)
        self.last_glyph = " "
        self.pending = b""
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")

    # ------------------------------------------------------------ cells

    def _blank(self):
        return (" ", None, self.pen[1], frozenset())

    def _blank_screen(self):
        return [(" ", None, None, frozenset())] * (self.cols * self.rows)

    @property
    def screen(self):
        return self.alternate if self.alternate is not None else self.main

    def cells(self):
        return list(self.screen)

    def text(self):
        s = self.screen
        return "\n".join("".join(c[0] for c in s[r * self.cols:(r + 1) * self.cols]).rstrip()
                         for r in range(self.rows))

    def _fill(self, start, end):
        s, blank = self.screen, self._blank()
        for i in range(max(0, start), min(len(s), end)):
            s[i] = blank

    def _scroll_up(self, n, top=None, bottom=None):
        top = self.top if top is None else top
        bottom = self.bottom if bottom is None else bottom
        s, w = self.screen, self.cols
        n = min(n, bottom - top + 1)
        s[top * w:(bottom + 1) * w] = s[(top + n) * w:(bottom + 1) * w] + [self._blank()] * (n * w)

    def _scroll_down(self, n, top=None, bottom=None):
        top = self.top if top is None else top
        bottom = self.bottom if bottom is None else bottom
        s, w = self.screen, self.cols
        n = min(n, bottom - top + 1)
        s[top * w:(bottom + 1) * w] = [self._blank()] * (n * w) + s[top * w:(bottom + 1 - n) * w]

    # ------------------------------------------------------------ cursor

    def _move(self, row, col):
        self.row = max(0, min(self.rows - 1, row))
        self.col = max(0, min(self.cols - 1, col))
        self.wrap_pending = False

    def _index(self):
        if self.row == self.bottom:
            self._scroll_up(1)
        elif self.row < self.rows - 1:
            self.row += 1

    def _put(self, glyph):
        if self.wrap_pending and self.autowrap:
            self.col = 0
            self._index()
            self.wrap_pending = False
        self.screen[self.row * self.cols + self.col] = (glyph, *self.pen)
        self.last_glyph = glyph
        if self.col == self.cols - 1:
            self.wrap_pending = True
        else:
            self.col += 1

    # ------------------------------------------------------------ input

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i, n = 0, len(data)
        while i < n:
            b = data[i]
            if b == 0x1B:
                used = self._escape(data, i + 1)
                if used is None:
                    self.pending = data[i:]
                    return
                i = used
                continue
            if b < 0x20 or b == 0x7F:
                self._control(b)
                i += 1
                continue
            j = i
            while j < n and data[j] >= 0x20 and data[j] != 0x7F and data[j] != 0x1B:
                j += 1
            for ch in self.decoder.decode(data[i:j]):
                self._put(ch)
            i = j

    def _control(self, b):
        if b == 0x0D:
            self.col, self.wrap_pending = 0, False
        elif b in (0x0A, 0x0B, 0x0C):
            self._index()
            self.wrap_pending = False
        elif b == 0x08:
            self.col, self.wrap_pending = max(0, self.col - 1), False
        elif b == 0x09:
            self.col = min(self.cols - 1, (self.col // 8 + 1) * 8)

    def _escape(self, data, i):
        """Takes the sequence after an ESC at data[i-1]; returns where the next
        byte is, or None when the sequence is not all there yet."""
        if i >= len(data):
            return None
        kind = data[i:i + 1]
        if kind == b"[":
            m = CSI.match(data, i)
            if not m:
                # not all there yet, or not a sequence at all: then the ESC [ alone is dropped
                return None if re.match(rb"\[[\x20-\x3f]*$", data[i:]) else i + 1
            self._csi(m.group(1).decode(), m.group(2).decode(), m.group(3).decode())
            return m.end()
        if kind in (b"]", b"P", b"_", b"^", b"X"):
            bel = data.find(b"\x07", i) if kind == b"]" else -1
            st = data.find(b"\x1b\\", i)
            ends = [e + 1 for e in (bel,) if e >= 0] + [e + 2 for e in (st,) if e >= 0]
            return min(ends) if ends else None
        if kind in (b"(", b")", b"*", b"+", b"#", b"%"):
            return i + 2 if i + 1 < len(data) else None
        if kind == b"7":
            self.saved = (self.row, self.col, self.pen)
        elif kind == b"8":
            self.row, self.col, self.pen = self.saved
            self.wrap_pending = False
        elif kind == b"D":
            self._index()
        elif kind == b"E":
            self.col = 0
            self._index()
        elif kind == b"M":
            if self.row == self.top:
                self._scroll_down(1)
            elif self.row > 0:
                self.row -= 1
        elif kind == b"c":
            self.__init__(self.cols, self.rows)
        return i + 1

    def _csi(self, params, inter, final):
        private = params.startswith(("?", ">", "<", "="))
        nums = [int(p) if p.isdigit() else 0 for p in params.lstrip("?><=").split(";")] if params else []

        def arg(k=0, default=1):
            v = nums[k] if k < len(nums) else 0
            return v if v else default

        if inter:
            return
        if private:
            if final in "hl":
                on = final == "h"
                for mode in nums:
                    if mode == 7:
                        self.autowrap = on
                    elif mode in (47, 1047, 1049):
                        self._alternate(on, mode == 1049)
            return
        r, c, w = self.row, self.col, self.cols
        if final == "m":
            self.pen = parse_sgr(params, self.pen)
        elif final in "Hf":
            self._move(arg(0) - 1, arg(1) - 1)
        elif final == "A":
            self._move(r - arg(), c)
        elif final in "Be":
            self._move(r + arg(), c)
        elif final in "Ca":
            self._move(r, c + arg())
        elif final == "D":
            self._move(r, c - arg())
        elif final == "E":
            self._move(r + arg(), 0)
        elif final == "F":
            self._move(r - arg(), 0)
        elif final in "G`":
            self._move(r, arg() - 1)
        elif final == "d":
            self._move(arg() - 1, c)
        elif final == "J":
            how = arg(0, 0)
            at = r * w + c
            self._fill(*{0: (at, len(self.screen)), 1: (0, at + 1)}.get(how, (0, len(self.screen))))
        elif final == "K":
            how = arg(0, 0)
            self._fill(*{0: (r * w + c, (r + 1) * w), 1: (r * w, r * w + c + 1)}.get(how, (r * w, (r + 1) * w)))
        elif final == "X":
            self._fill(r * w + c, r * w + min(w, c + arg()))
        elif final == "@":
            row = self.screen[r * w:(r + 1) * w]
            n = min(arg(), w - c)
            self.screen[r * w:(r + 1) * w] = row[:c] + [self._blank()] * n + row[c:w - n]
        elif final == "P":
            row = self.screen[r * w:(r + 1) * w]
            n = min(arg(), w - c)
            self.screen[r * w:(r + 1) * w] = row[:c] + row[c + n:] + [self._blank()] * n
        elif final == "L" and self.top <= r <= self.bottom:
            self._scroll_down(arg(), top=r)
        elif final == "M" and self.top <= r <= self.bottom:
            self._scroll_up(arg(), top=r)
        elif final == "S":
            self._scroll_up(arg())
        elif final == "T":
            self._scroll_down(arg())
        elif final == "b":
            for _ in range(arg()):
                self._put(self.last_glyph)
        elif final == "r":
            top, bottom = arg(0) - 1, arg(1, self.rows) - 1
            if top < bottom:
                self.top, self.bottom = top, min(bottom, self.rows - 1)
                self._move(0, 0)
        elif final == "s":
            self.saved = (self.row, self.col, self.pen)
        elif final == "u":
            self.row, self.col, self.pen = self.saved
            self.wrap_pending = False

    def _alternate(self, on, save_cursor):
        if on and self.alternate is None:
            if save_cursor:
                self.saved = (self.row, self.col, self.pen)
            self.alternate = self._blank_screen()
        elif not on and self.alternate is not None:
            self.alternate = None
            if save_cursor:
                self.row, self.col, self.pen = self.saved
