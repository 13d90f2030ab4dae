#include "console/renderer.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.h"

namespace giro {
namespace {

constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kClearAll = "\x1b[2J";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kSmallWindowNotice =
    "Finestra troppo piccola: servono almeno 80 colonne e 24 righe.";

bool tooSmall(const Renderer& r) { return r.termRows < kMinTermRows || r.termCols < kMinTermCols; }

int shownRows(const Renderer& r) { return std::min(r.termRows, kRows); }

void forgetPen(Renderer& r) {
  r.penFg.reset();
  r.penBg.reset();
}

// A relative move of n cells: the control byte itself for a few, else the
// sequence with its count.
std::string relativeMove(int n, char control, char final) {
  if (n <= 3 && control != 0) return std::string(static_cast<std::size_t>(n), control);
  return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}

// The shortest move that gets there. Output processing is off, so LF goes
// straight down and CR to column 1; a move down never starts on the
// terminal's last row, so LF never scrolls.
void moveCursor(Renderer& r, int row, int col, std::string& out) {
  if (r.cursorRow == row && r.cursorCol == col) return;
  std::string best = col == 1 ? "\x1b[" + std::to_string(row) + "H"
                              : "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  if (r.cursorRow > 0 && r.cursorCol > 0) {
    std::string relative;
    if (row > r.cursorRow) relative = relativeMove(row - r.cursorRow, '\n', 'B');
    if (row < r.cursorRow) relative = relativeMove(r.cursorRow - row, 0, 'A');
    if (col == 1 && r.cursorCol != 1)
      relative += '\r';
    else if (col > r.cursorCol)
      relative += relativeMove(col - r.cursorCol, 0, 'C');
    else if (col < r.cursorCol)
      relative += relativeMove(r.cursorCol - col, '\b', 'D');
    if (relative.size() < best.size()) best = relative;
  }
  out += best;
  r.cursorRow = row;
  r.cursorCol = col;
}

void setCursorShown(Renderer& r, bool shown, std::string& out) {
  if (r.cursorShown == shown) return;
  out += shown ? kShowCursor : kHideCursor;
  r.cursorShown = shown;
}

void setPen(Renderer& r, Rgb fg, Rgb bg, std::string& out) {
  std::string params;
  if (r.penFg != fg) params = foregroundSgr(fg, r.options.depth);
  if (r.penBg != bg) params += (params.empty() ? "" : ";") + backgroundSgr(bg, r.options.depth);
  if (params.empty()) return;
  out += "\x1b[" + params + "m";
  r.penFg = fg;
  r.penBg = bg;
}

void putGlyph(const Renderer& r, std::uint8_t ch, std::string& out) {
  if (r.options.utf8)
    appendUtf8(out, cp437Glyph(ch));
  else
    out += asciiStandIn(ch);
}

ShownCell looks(const Screen& s, const Cell& c) {
  return {c.ch, displayColour(s.palette[c.fg & 15]), displayColour(s.palette[c.bg & 15])};
}

// Bytes whose glyph shows no ink: their foreground cannot be seen.
bool blankGlyph(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

bool sameLook(const ShownCell& a, const ShownCell& b) {
  return a.ch == b.ch && a.bg == b.bg && (a.fg == b.fg || blankGlyph(a.ch));
}

// The terminal's cursor after a character in the last column is in a state
// terminals disagree on, so it counts as unknown and the next cell repositions.
void putCell(Renderer& r, int row, int col, ShownCell cell, std::string& out) {
  if (blankGlyph(cell.ch) && r.penFg) cell.fg = *r.penFg;  // a blank keeps the pen as it is
  moveCursor(r, row, col, out);
  setPen(r, cell.fg, cell.bg, out);
  putGlyph(r, cell.ch, out);
  r.shown[(row - 1) * kCols + (col - 1)] = cell;
  r.cursorCol = col < kCols ? col + 1 : 0;
  if (col == kCols) r.cursorRow = 0;
}

void showNotice(Renderer& r, std::string& out) {
  setCursorShown(r, false, out);
  out += kResetColours;
  out += kClearAll;
  forgetPen(r);
  r.cursorRow = r.cursorCol = 0;
  moveCursor(r, 1, 1, out);
  out += kSmallWindowNotice.substr(0, static_cast<std::size_t>(std::max(r.termCols, 0)));
  r.cursorRow = r.cursorCol = 0;
  r.noticeUp = true;
  r.wholeUnknown = false;
}

// A short gap of unchanged cells that the pen already suits costs fewer bytes
// written again as they are than jumped over.
bool rewriteGap(Renderer& r, int row, int col, std::string& out) {
  if (r.cursorRow != row || r.cursorCol <= 0 || r.cursorCol >= col || !r.penFg || !r.penBg) return false;
  const int n = col - r.cursorCol;
  const std::size_t jump = n == 1 ? 3 : 3 + std::to_string(n).size();
  std::string glyphs;
  for (int c = r.cursorCol; c < col; ++c) {
    const ShownCell& cell = r.shown[(row - 1) * kCols + (c - 1)];
    if (cell.bg != *r.penBg || (!blankGlyph(cell.ch) && cell.fg != *r.penFg)) return false;
    putGlyph(r, cell.ch, glyphs);
    if (glyphs.size() > jump) return false;
  }
  for (int c = r.cursorCol; c < col; ++c) r.shown[(row - 1) * kCols + (c - 1)].fg = *r.penFg;
  out += glyphs;
  r.cursorCol = col;
  return true;
}

// Blanks too are drawn cell by cell in their own colours: a terminal without
// background-colour erase would show an erased cell in its default colours.
void drawInOrder(Renderer& r, const Screen& s, const std::vector<int>& order, std::string& out) {
  for (int i : order) {
    const int row = i / kCols + 1, col = i % kCols + 1;
    rewriteGap(r, row, col, out);
    putCell(r, row, col, looks(s, s.at(row, col)), out);
  }
}

// The cells to draw, row by row, and the same cells pen by pen (a blank
// needs only its background): whichever order costs the terminal fewer bytes
// is sent. Text coloured by column, like the report, goes cheaper pen by pen.
void drawCells(Renderer& r, const Screen& s, bool whole, std::string& out) {
  std::vector<int> byRow;
  for (int i = 0; i < shownRows(r) * kCols; ++i)
    if (whole || !sameLook(r.shown[i], looks(s, s.cells[i]))) byRow.push_back(i);
  r.wholeUnknown = false;
  r.noticeUp = false;
  if (byRow.empty()) return;

  auto penOf = [&](int i) {
    const ShownCell cell = looks(s, s.cells[i]);
    return std::pair(blankGlyph(cell.ch) ? std::optional<Rgb>() : cell.fg, cell.bg);
  };
  // The pen in force goes first: its cells need no colour change.
  std::vector<std::pair<std::optional<Rgb>, Rgb>> pens;
  if (r.penFg && r.penBg) pens.emplace_back(*r.penFg, *r.penBg);
  std::vector<std::pair<std::size_t, int>> keyed;  // (pen in order of first use, cell)
  for (int i : byRow) {
    auto pen = penOf(i);
    if (!pen.first && r.penBg == pen.second && r.penFg)
      pen.first = r.penFg;  // a blank the pen in force suits
    auto at = std::find(pens.begin(), pens.end(), pen);
    if (at == pens.end()) at = pens.insert(pens.end(), pen);
    keyed.emplace_back(static_cast<std::size_t>(at - pens.begin()), i);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<int> byPen;
  for (auto& k : keyed) byPen.push_back(k.second);

  std::string rowOut, penOut;
  if (byPen != byRow) {
    Renderer penByPen = r;
    drawInOrder(r, s, byRow, rowOut);
    drawInOrder(penByPen, s, byPen, penOut);
    if (penOut.size() < rowOut.size()) {
      r = penByPen;
      rowOut.swap(penOut);
    }
  } else {
    drawInOrder(r, s, byRow, rowOut);
  }
  out += rowOut;
}

// Column 81, the pending wrap, shows at column 80.
void placeCursor(Renderer& r, const Screen& s, std::string& out) {
  int rows = tooSmall(r) ? std::max(r.termRows, 1) : shownRows(r);
  int cols = std::clamp(r.termCols, 1, kCols);
  moveCursor(r, std::clamp(s.row, 1, rows), std::clamp(s.col, 1, cols), out);
}

}  // namespace

void resizeRenderer(Renderer& r, int rows, int cols) {
  r.termRows = rows;
  r.termCols = cols;
  invalidateRenderer(r);
}

void invalidateRenderer(Renderer& r) {
  r.wholeUnknown = true;
  forgetPen(r);
  r.cursorRow = r.cursorCol = 0;
  r.cursorShown.reset();
}

void render(Renderer& r, const Screen& s, std::string& out) {
  if (tooSmall(r)) {
    if (r.wholeUnknown || !r.noticeUp) showNotice(r, out);
    return;
  }
  // The clear makes the terminal beyond our 80x25 blank in its default colours.
  bool whole = r.wholeUnknown || r.noticeUp;
  if (whole) {
    out += kResetColours;
    out += kClearAll;
    forgetPen(r);
  }
  if (!s.cursorVisible) setCursorShown(r, false, out);
  drawCells(r, s, whole, out);
  if (s.cursorVisible) {
    placeCursor(r, s, out);
    setCursorShown(r, true, out);
  }
}

void renderFinal(Renderer& r, const Screen& s, std::string& out) {
  render(r, s, out);
  out += kResetColours;
  forgetPen(r);
  placeCursor(r, s, out);
  setCursorShown(r, true, out);
}

}  // namespace giro
