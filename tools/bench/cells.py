"""A pane's capture (capture-pane -p -e -N) read as 2000 cells of
(glyph, foreground, background, attributes)."""

import re
import unicodedata

from bench.pane import COLS, ROWS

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


def parse(text):
    pen = DEFAULT_PEN
    cells = []
    lines = text.split("\n")
    for r in range(ROWS):
        line = lines[r] if r < len(lines) else ""
        row = []
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b":
                m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
                if m:
                    pen = parse_sgr(m.group(1), pen)
                    i += len(m.group(0))
                    continue
                m = re.match(r"\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b\[[0-9;?]*[@-~]|\x1b.", line[i:])
                i += len(m.group(0)) if m else 1
                continue
            if unicodedata.combining(ch) and row:
                glyph, *rest = row[-1]
                row[-1] = (glyph + ch, *rest)
            else:
                row.append((ch, *pen))
                if unicodedata.east_asian_width(ch) in ("W", "F"):
                    row.append(("", *pen))
            i += 1
        row += [(" ", None, None, frozenset())] * (COLS - len(row))
        cells.extend(row[:COLS])
    return cells


def plain(text):
    return re.sub(r"\x1b\[[0-9;:]*m", "", text)
