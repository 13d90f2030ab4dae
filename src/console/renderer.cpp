#include "console/renderer.h"

#include <algorithm>
#include <cstring>

#include "console/cp437.h"
#include "console/small_window_notice.h"

namespace giro {
namespace {

// The display codes of the standard colours that the last screen leaves to
// the terminal's own: the black background and the light grey text.
constexpr std::uint8_t kStandardBlack = 0;
constexpr std::uint8_t kStandardLightGrey = 7;

bool tooSmall(const Renderer& r) { return r.termRows < kMinTermRows || r.termCols < kMinTermCols; }

int shownRows(const Renderer& r) { return std::min(r.termRows, kRows); }

int cellIndex(int row, int col) { return (row - 1) * kCols + (col - 1); }

// Erasing to the end of a row or of the screen must not reach cells beyond
// the model's: only where the terminal is as wide, and no taller.
bool rowEndEraseFits(const Renderer& r) { return r.termCols == kCols; }
bool screenEndEraseFits(const Renderer& r) { return r.termCols == kCols && r.termRows <= kRows; }

// Erasing in the terminal's own background is right on every terminal; in
// any other only where erased cells take the current background.
bool erasesIn(const Renderer& r, std::uint8_t bg) { return bg == kOwnColour || r.options.backgroundErase; }

void prepare(Renderer& r) {
  if (r.preparedFor == r.options) return;
  r.pens = penTable(r.options.depth);
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    std::string glyph;
    char32_t shown = cp437Glyph(byte);
    if (r.options.utf8 && (!r.options.consoleFont || consoleFontShows(byte))) {
      appendUtf8(glyph, shown);
    } else {
      glyph = asciiStandIn(byte);
      shown = static_cast<unsigned char>(glyph[0]);
    }
    std::copy(glyph.begin(), glyph.end(), r.glyphs.bytes[b].begin());
    r.glyphs.length[b] = static_cast<std::uint8_t>(glyph.size());
    r.glyphs.ink[b] = showsInk(shown);
  }
  r.preparedFor = r.options;
}

// A model cell as the terminal is to show it.
ShownCell wantedCell(const Renderer& r, const Screen& s, const Cell& c) {
  std::uint8_t fg = s.palette[c.fg & 15], bg = s.palette[c.bg & 15];
  if (r.ownColours) {
    fg = fg == kStandardLightGrey ? kOwnColour : r.pens.themed[fg];
    bg = bg == kStandardBlack ? kOwnColour : r.pens.themed[bg];
  }
  return {c.ch, {fg, bg}};
}

ShownCell& shownAt(Renderer& r, int row, int col) { return r.terminal.cells[cellIndex(row, col)]; }

void putGlyph(const Renderer& r, std::uint8_t ch, std::string& out) {
  out.append(r.glyphs.bytes[ch].data(), r.glyphs.length[ch]);
}

void setPen(Renderer& r, Pen pen, std::string& out) {
  appendSgr(out, r.pens, r.terminal.pen, pen);
  r.terminal.pen = pen;
}

void setCursorShown(Renderer& r, bool shown, std::string& out) {
  if (r.terminal.cursorShown == shown) return;
  out += shown ? kShowCursor : kHideCursor;
  r.terminal.cursorShown = shown;
}

// The pen a cell is written with: a glyph without ink keeps the pen's
// foreground, where the pen is known.
Pen penFor(const Renderer& r, const ShownCell& cell) {
  if (!r.glyphs.ink[cell.ch] && r.terminal.pen) return {r.terminal.pen->fg, cell.pen.bg};
  return cell.pen;
}

// The cells from column `from` up to `to` of a row written again as they
// are: false where the pen would show one of them otherwise.
bool appendRewrite(const Renderer& r, int row, int from, int to, std::string& out) {
  if (!r.terminal.pen) return false;
  for (int col = from; col < to; ++col) {
    const ShownCell& cell = r.terminal.cells[cellIndex(row, col)];
    const bool showsAlike =
        cell.pen.bg == r.terminal.pen->bg && (cell.pen.fg == r.terminal.pen->fg || !r.glyphs.ink[cell.ch]);
    if (!showsAlike) return false;
    putGlyph(r, cell.ch, out);
  }
  return true;
}

// Where writing cells again took the cursor along: they now hold the pen's
// foreground.
void markRewritten(Renderer& r, int row, int from, int to) {
  for (int col = from; col < to; ++col) shownAt(r, row, col).pen.fg = r.terminal.pen->fg;
}

// The cursor brought to (row, col) the shortest way: a move, the cells
// between written again along the row (where that costs no more), or down
// to column 1 and the cells before the target written again.
void reach(Renderer& r, int row, int col, std::string& out) {
  const Cursor at = r.terminal.cursor, to{row, col};
  if (at == to) return;
  std::string best;
  appendMove(best, at, to);
  int rewrittenFrom = 0;  // 0: none
  if (at.known() && at.row == row && at.col < col) {
    std::string along;
    if (appendRewrite(r, row, at.col, col, along) && along.size() <= best.size()) {
      best.swap(along);
      rewrittenFrom = at.col;
    }
  }
  if (at.known() && col > 1 && (row > at.row || (row == at.row && col < at.col))) {
    std::string down;
    appendMove(down, at, {row, 1});
    if (appendRewrite(r, row, 1, col, down) && down.size() < best.size()) {
      best.swap(down);
      rewrittenFrom = 1;
    }
  }
  if (rewrittenFrom > 0) markRewritten(r, row, rewrittenFrom, col);
  out += best;
  r.terminal.cursor = to;
}

// The terminal's cursor after a character in the last column is in a state
// terminals disagree on, so it counts as unknown and the next cell moves.
void writeCell(Renderer& r, int row, int col, const ShownCell& wanted, std::string& out) {
  reach(r, row, col, out);
  const Pen pen = penFor(r, wanted);
  setPen(r, pen, out);
  putGlyph(r, wanted.ch, out);
  shownAt(r, row, col) = {wanted.ch, pen};
  r.terminal.cursor = col < kCols ? Cursor{row, col + 1} : Cursor{};
}

// The pen an erase in `bg` is made with: the pen as it is where its
// background is `bg` already; else the SGR changes anyway, and may as well
// bring the foreground of the first ink from cell index `from` to `to`.
Pen erasePen(const Renderer& r, const Screen& s, int from, int to, std::uint8_t bg) {
  if (r.terminal.pen && r.terminal.pen->bg == bg) return *r.terminal.pen;
  for (int i = from; i < to; ++i)
    if (r.glyphs.ink[s.cells[i].ch]) return {wantedCell(r, s, s.cells[i]).pen.fg, bg};
  return {r.terminal.pen ? r.terminal.pen->fg : kOwnColour, bg};
}

void fillErased(Renderer& r, int from, int to) {
  std::fill(r.terminal.cells.begin() + from, r.terminal.cells.begin() + to, ShownCell{' ', *r.terminal.pen});
}

// What one render has found and done so far, row by row.
struct Drawing {
  const Screen& screen;
  int blankEnd = -1;     // index of the first cell of the blank end; -1: not yet found
  bool done = false;     // the rest of the screen is already as it must be
  int firstChange = -1;  // index of the first cell drawn; -1: none
};

// The blank end of the screen: from there on every cell is a space in one
// background. Found once, when first asked for.
int blankEnd(const Renderer& r, Drawing& w) {
  if (w.blankEnd >= 0) return w.blankEnd;
  const Screen& s = w.screen;
  int i = shownRows(r) * kCols;
  const std::uint8_t bg = wantedCell(r, s, s.cells[i - 1]).pen.bg;
  while (i > 0 && s.cells[i - 1].ch == ' ' && wantedCell(r, s, s.cells[i - 1]).pen.bg == bg) --i;
  return w.blankEnd = i;
}

// The column index of the first change after column index `col`, or -1.
int nextChange(const RowChanges& row, int col) {
  for (int run = 0; run < row.runCount; ++run) {
    if (row.runs[run].to <= col + 1) continue;
    return std::max(row.runs[run].from, col + 1);
  }
  return -1;
}

enum class BlankWay { Written, InPlace, ToRowEnd, ToScreenEnd };

// How the changed blanks from column index `first` to `last` of a row are
// sent: written, or erased where the erase and the move on from its start
// cost fewer bytes than the blanks and the move on from after them. The
// SGR before is the same either way. `reachRowEnd`: the row is blank from
// `first` to its end.
BlankWay blankWay(const Renderer& r, Drawing& w, int row, int first, int last, bool reachRowEnd,
                  const RowChanges& changes) {
  const bool toRowEnd = reachRowEnd && rowEndEraseFits(r);
  const bool toScreenEnd = toRowEnd && screenEndEraseFits(r) && cellIndex(row, first + 1) >= blankEnd(r, w);
  // The rows below are erased with it: nothing of theirs to draw.
  if (toScreenEnd && row < shownRows(r)) return BlankWay::ToScreenEnd;
  const int next = nextChange(changes, last);
  const auto moveOn = [&](int fromCol, std::string& out) {
    if (next >= 0) appendMove(out, {row, fromCol}, {row, next + 1});
  };
  // After a blank in the last column the cursor is not known, and no change follows.
  const std::size_t written = bytesOf([&](std::string& out) {
    for (int c = first; c <= last; ++c) putGlyph(r, ' ', out);
    if (last + 1 < kCols) moveOn(last + 2, out);
  });
  if (toRowEnd && kEraseToRowEnd.size() < written)
    return toScreenEnd ? BlankWay::ToScreenEnd : BlankWay::ToRowEnd;
  const std::size_t inPlace = bytesOf([&](std::string& out) {
    appendCharacterErase(out, last - first + 1);
    moveOn(first + 1, out);
  });
  if (r.options.eraseCharacters && inPlace < written) return BlankWay::InPlace;
  return BlankWay::Written;
}

// Erases the blanks from column index c where that costs less than writing
// them; returns the column index to go on from, or c when nothing was erased.
int eraseBlanks(Renderer& r, Drawing& w, int row, int c, const RowChanges& changes, std::string& out) {
  const std::uint8_t bg = changes.wanted[c].pen.bg;
  int end = c, lastChanged = c;
  while (end + 1 < kCols && changes.wanted[end + 1].ch == ' ' && changes.wanted[end + 1].pen.bg == bg) {
    ++end;
    if (changes.changed[end]) lastChanged = end;
  }
  const BlankWay way = blankWay(r, w, row, c, lastChanged, end == kCols - 1, changes);
  if (way == BlankWay::Written) return c;
  const int base = cellIndex(row, 1);
  const int screenEnd = shownRows(r) * kCols;
  reach(r, row, c + 1, out);
  setPen(r, erasePen(r, w.screen, base + c, way == BlankWay::ToScreenEnd ? screenEnd : base + kCols, bg),
         out);
  switch (way) {
    case BlankWay::ToScreenEnd:
      out += kEraseBelow;
      fillErased(r, base + c, screenEnd);
      w.done = true;
      return kCols;
    case BlankWay::ToRowEnd:
      out += kEraseToRowEnd;
      fillErased(r, base + c, base + kCols);
      return kCols;
    case BlankWay::InPlace:
    case BlankWay::Written:
      break;
  }
  appendCharacterErase(out, lastChanged - c + 1);
  fillErased(r, base + c, base + lastChanged + 1);
  return lastChanged + 1;
}

// Run by run: each changed cell written, runs of blanks erased where that
// is cheaper.
void drawRowCells(Renderer& r, Drawing& w, int row, const RowChanges& changes, std::string& out) {
  int c = 0;
  for (int run = 0; run < changes.runCount; ++run) {
    c = std::max(c, changes.runs[run].from);
    while (c < changes.runs[run].to) {
      const ShownCell& wanted = changes.wanted[c];
      if (wanted.ch == ' ' && erasesIn(r, wanted.pen.bg)) {
        const int next = eraseBlanks(r, w, row, c, changes, out);
        if (w.done) return;
        if (next != c) {
          c = next;
          continue;
        }
      }
      writeCell(r, row, c + 1, wanted, out);
      ++c;
    }
  }
}

void drawRow(Renderer& r, Drawing& w, int row, std::string& out) {
  const int base = cellIndex(row, 1);
  RowChanges changes;
  for (int c = 0; c < kCols; ++c) changes.wanted[c] = wantedCell(r, w.screen, w.screen.cells[base + c]);
  findChanges(&r.terminal.cells[base], r.glyphs.ink, changes);
  if (changes.runCount == 0) return;
  if (w.firstChange < 0) w.firstChange = base + changes.runs[0].from;
  drawRowCells(r, w, row, changes, out);
}

// Row by row, left to right: the bytes follow the reading order. A row the
// model still holds as last drawn needs no look, unless it is `lookFrom` or
// below (an erase reached it). Gives the index of the first cell drawn, -1
// when none was.
int drawCells(Renderer& r, const Screen& s, std::string& out, int lookFrom = kRows + 1) {
  const bool sameColours = r.drawnKnown && r.drawnPalette == s.palette && r.drawnOwnColours == r.ownColours;
  r.wholeUnknown = false;
  r.noticeUp = false;
  if (lookFrom > shownRows(r) && sameColours &&
      std::memcmp(r.drawn.data(), s.cells.data(), sizeof s.cells) == 0)
    return -1;
  Drawing drawing{s};
  for (int row = 1; row <= shownRows(r) && !drawing.done; ++row) {
    const std::size_t base = static_cast<std::size_t>(row - 1) * kCols;
    if (row < lookFrom && sameColours &&
        std::memcmp(r.drawn.data() + base, s.cells.data() + base, kCols * sizeof(Cell)) == 0)
      continue;
    drawRow(r, drawing, row, out);
  }
  r.drawn = s.cells;
  r.drawnPalette = s.palette;
  r.drawnOwnColours = r.ownColours;
  r.drawnKnown = true;
  return drawing.firstChange;
}

// Column 81, the pending wrap, shows at column 80.
void placeCursor(Renderer& r, const Screen& s, std::string& out) {
  const int rows = tooSmall(r) ? std::max(r.termRows, 1) : shownRows(r);
  const int cols = std::clamp(r.termCols, 1, kCols);
  const int row = std::clamp(s.row, 1, rows), col = std::clamp(s.col, 1, cols);
  if (tooSmall(r)) {
    appendMove(out, r.terminal.cursor, {row, col});
    r.terminal.cursor = {row, col};
    return;
  }
  reach(r, row, col, out);
}

// The changed cells, with the cursor hidden while the model hides it and
// then placed where it has it. Gives the index of the first cell drawn, -1
// when none was.
int drawChanges(Renderer& r, const Screen& s, std::string& out, int lookFrom = kRows + 1) {
  if (!s.cursorVisible) setCursorShown(r, false, out);
  const int firstChange = drawCells(r, s, out, lookFrom);
  if (s.cursorVisible) {
    placeCursor(r, s, out);
    setCursorShown(r, true, out);
  }
  return firstChange;
}

// The whole screen cleared: in the background most cells want where the
// clear fills with it and reaches no cell beyond the model's, else in the
// terminal's own.
void clearWhole(Renderer& r, const Screen& s, std::string& out) {
  r.terminal.pen.reset();
  std::uint8_t clearBg = kOwnColour;
  if (r.options.backgroundErase && screenEndEraseFits(r)) {
    std::array<int, kPenColours> uses{};
    for (int i = 0; i < shownRows(r) * kCols; ++i) ++uses[wantedCell(r, s, s.cells[i]).pen.bg];
    clearBg = static_cast<std::uint8_t>(std::max_element(uses.begin(), uses.end()) - uses.begin());
  }
  setPen(r, erasePen(r, s, 0, shownRows(r) * kCols, clearBg), out);
  out += kClearAll;
  fillErased(r, 0, kRows * kCols);
  r.drawnKnown = false;
}

// The screen erased from cell index `from` to its end, in the background
// its last cell wants.
void eraseFrom(Renderer& r, const Screen& s, int from, std::string& out) {
  const int end = shownRows(r) * kCols;
  const std::uint8_t bg = wantedCell(r, s, s.cells[end - 1]).pen.bg;
  reach(r, from / kCols + 1, from % kCols + 1, out);
  setPen(r, erasePen(r, s, from, end, bg), out);
  out += kEraseBelow;
  fillErased(r, from, end);
}

// The fewest bytes that drawing the cells from index `from` on over an
// erase can take: the glyphs that show ink, counted up to `enough`.
std::size_t inkBytes(const Renderer& r, const Screen& s, int from, std::size_t enough) {
  std::size_t bytes = 0;
  for (int i = from; i < shownRows(r) * kCols && bytes < enough; ++i)
    if (r.glyphs.ink[s.cells[i].ch]) bytes += r.glyphs.length[s.cells[i].ch];
  return bytes;
}

// Where the changes just drawn cost more than the screen erased (whole, or
// from their first cell on) and only its ink drawn again, the erase goes
// instead. Every way leaves the terminal showing the same cells, so only
// the cursor and the pen differ after each. A way is tried only where the
// least it can cost is below the changes' bytes.
void redrawIfCheaper(Renderer& r, const Screen& s, const TerminalState& start, int firstChange,
                     std::size_t before, std::string& out) {
  const std::size_t changes = out.size() - before;
  if (changes <= kEraseBelow.size()) return;
  const Cursor firstCell{firstChange / kCols + 1, firstChange % kCols + 1};
  const std::size_t move = bytesOf([&](std::string& b) { appendMove(b, start.cursor, firstCell); });
  const std::uint8_t endBg = wantedCell(r, s, s.cells[shownRows(r) * kCols - 1]).pen.bg;
  const bool belowMayPay = firstChange > 0 && screenEndEraseFits(r) && erasesIn(r, endBg) &&
                           kEraseBelow.size() + move + inkBytes(r, s, firstChange, changes) < changes;
  const bool wholeMayPay = kClearAll.size() + inkBytes(r, s, 0, changes) < changes;
  if (!belowMayPay && !wholeMayPay) return;
  std::optional<TerminalState> bestEnd;
  std::string best, bytes;
  for (const bool whole : {true, false}) {
    if (!(whole ? wholeMayPay : belowMayPay)) continue;
    const TerminalState drawn = r.terminal;
    r.terminal = start;
    bytes.clear();
    if (!s.cursorVisible) setCursorShown(r, false, bytes);
    if (whole) {
      clearWhole(r, s, bytes);
      drawChanges(r, s, bytes);
    } else {
      eraseFrom(r, s, firstChange, bytes);
      drawChanges(r, s, bytes, firstCell.row);
    }
    if (bytes.size() < (bestEnd ? best.size() : changes)) {
      best.swap(bytes);
      bestEnd = r.terminal;
    }
    r.terminal = drawn;
  }
  if (!bestEnd) return;
  r.terminal = *bestEnd;
  out.resize(before);
  out += best;
}

void showNotice(Renderer& r, std::string& out) {
  setCursorShown(r, false, out);
  r.terminal.pen.reset();
  setPen(r, Pen{}, out);
  out += kClearAll;
  const std::vector<std::string> lines = smallWindowNotice(r.termCols, r.termRows);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    appendMove(out, Cursor{}, {static_cast<int>(i) + 1, 1});
    out += lines[i];
  }
  r.terminal.cursor = {};
  r.noticeUp = true;
  r.wholeUnknown = false;
  r.drawnKnown = false;
}

}  // namespace

void resizeRenderer(Renderer& r, int rows, int cols) {
  r.termRows = rows;
  r.termCols = cols;
  invalidateRenderer(r);
}

void invalidateRenderer(Renderer& r) {
  r.wholeUnknown = true;
  r.terminal.pen.reset();
  r.terminal.cursor = {};
  r.terminal.cursorShown.reset();
  r.drawnKnown = false;
}

void render(Renderer& r, const Screen& s, std::string& out) {
  prepare(r);
  if (tooSmall(r)) {
    if (r.wholeUnknown || !r.noticeUp) showNotice(r, out);
    return;
  }
  if (r.wholeUnknown || r.noticeUp) {
    clearWhole(r, s, out);
    drawChanges(r, s, out);
    return;
  }
  const TerminalState start = r.terminal;
  const std::size_t before = out.size();
  const int firstChange = drawChanges(r, s, out);
  if (firstChange >= 0) redrawIfCheaper(r, s, start, firstChange, before, out);
}

void renderFinal(Renderer& r, const Screen& s, std::string& out) {
  r.ownColours = true;
  render(r, s, out);
  setPen(r, Pen{}, out);
  placeCursor(r, s, out);
  setCursorShown(r, true, out);
}

}  // namespace giro
