#include "console/renderer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/cp437.h"
#include "console/decimal.h"

namespace giro {
namespace {

constexpr std::string_view kClearAll = "\x1b[2J";
constexpr std::string_view kEraseBelow = "\x1b[J";
constexpr std::string_view kEraseToRowEnd = "\x1b[K";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kSaveCursor = "\0337";  // ESC 7, with the pen
constexpr std::string_view kRestoreCursor = "\0338";

// The display codes of the standard colours that the last screen leaves to
// the terminal's own: the black background and the light grey text.
constexpr std::uint8_t kStandardBlack = 0;
constexpr std::uint8_t kStandardLightGrey = 7;

// A run of blanks inside a row costs fewer bytes erased (ESC [ n X and the
// move past it) than written from this length on; one that ends the row, from
// beyond the length of ESC [ K.
constexpr int kShortestCharacterErase = 8;
constexpr int kShortestRowEndErase = 4;

bool tooSmall(const Renderer& r) { return r.termRows < kMinTermRows || r.termCols < kMinTermCols; }

int shownRows(const Renderer& r) { return std::min(r.termRows, kRows); }

// Erasing to the end of a row or of the screen must not reach cells beyond
// the model's: only where the terminal is as wide, and no taller.
bool rowEndEraseFits(const Renderer& r) { return r.termCols == kCols; }
bool screenEndEraseFits(const Renderer& r) { return r.termCols == kCols && r.termRows <= kRows; }

// Erasing in the terminal's own background is right on every terminal; in
// any other only where erased cells take the current background.
bool canErase(const Renderer& r, std::uint8_t bg) { return bg == kOwnColour || r.options.backgroundErase; }

void forgetPen(Renderer& r) {
  r.penFg = r.penBg = kPenUnknown;
  r.fgInDoubt = r.bgInDoubt = false;
}

// The pen's colours as the terminal surely has them: none in doubt.
bool penSure(const Renderer& r) {
  return r.penFg != kPenUnknown && r.penBg != kPenUnknown && !r.fgInDoubt && !r.bgInDoubt;
}

// After ESC 8 a colour is the saved one where the terminal restores the pen
// and the one before where it does not; only where both agree is it sure.
void restorePen(int& pen, bool& inDoubt, int savedPen) {
  if (pen == kPenUnknown || savedPen == kPenUnknown) {
    pen = kPenUnknown;
    inDoubt = false;
    return;
  }
  inDoubt = inDoubt || pen != savedPen;
  pen = savedPen;
}

void prepare(Renderer& r) {
  if (r.preparedFor == r.options) return;
  r.pens = penTable(r.options.depth);
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    std::string glyph;
    if (r.options.utf8 && (!r.options.consoleFont || consoleFontShows(byte)))
      appendUtf8(glyph, cp437Glyph(byte));
    else
      glyph = asciiStandIn(byte);
    std::copy(glyph.begin(), glyph.end(), r.glyphs.bytes[b].begin());
    r.glyphs.length[b] = static_cast<std::uint8_t>(glyph.size());
  }
  r.preparedFor = r.options;
}

void putGlyph(const Renderer& r, std::uint8_t ch, std::string& out) {
  out.append(r.glyphs.bytes[ch].data(), r.glyphs.length[ch]);
}

// Bytes whose glyph shows no ink: their foreground cannot be seen.
bool blankGlyph(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// A pen as the renderer knows it.
struct PenState {
  int fg, bg;
  bool fgInDoubt, bgInDoubt;
};

PenState penState(const Renderer& r) { return {r.penFg, r.penBg, r.fgInDoubt, r.bgInDoubt}; }

// The shorter SGR of two that brings `pen` to fg and bg: the colours that
// change, or a reset and the colours that are not the terminal's own. A pen
// not known may hold attributes whoever had the terminal before left, which
// only a reset clears; nothing where the pen is already so.
void appendSgr(const Renderer& r, const PenState& pen, int fg, int bg, std::string& out) {
  const bool known = pen.fg != kPenUnknown && pen.bg != kPenUnknown;
  const bool newFg = pen.fg != fg || pen.fgInDoubt, newBg = pen.bg != bg || pen.bgInDoubt;
  if (known && !newFg && !newBg) return;
  const std::string& fgSgr = r.pens.fg[fg];
  const std::string& bgSgr = r.pens.bg[bg];
  const bool ownFg = fg == kOwnColour, ownBg = bg == kOwnColour;
  const std::size_t changes = (newFg ? fgSgr.size() : 0) + (newBg ? bgSgr.size() : 0) + (newFg && newBg);
  const std::size_t reset =
      ownFg && ownBg ? 0 : 1 + (ownFg ? 0 : 1 + fgSgr.size()) + (ownBg ? 0 : 1 + bgSgr.size());
  out += "\x1b[";
  if (!known || reset < changes) {
    if (!ownFg || !ownBg) out += '0';
    if (!ownFg) (out += ';') += fgSgr;
    if (!ownBg) (out += ';') += bgSgr;
  } else {
    if (newFg) out += fgSgr;
    if (newFg && newBg) out += ';';
    if (newBg) out += bgSgr;
  }
  out += 'm';
}

// The foreground a cell is drawn with: a blank's cannot be seen, so it
// takes the pen's where the pen surely has one.
std::uint8_t drawnFg(const PenState& pen, const ShownCell& cell) {
  if (blankGlyph(cell.ch) && pen.fg != kPenUnknown && !pen.fgInDoubt)
    return static_cast<std::uint8_t>(pen.fg);
  return cell.fg;
}

// The bytes of the SGR that `cell` needs after `pen`.
std::size_t sgrBytes(const Renderer& r, const PenState& pen, const ShownCell& cell) {
  std::string sgr;
  appendSgr(r, pen, drawnFg(pen, cell), cell.bg, sgr);
  return sgr.size();
}

// A relative move of n cells: the control byte itself for a few, else the
// sequence with its count.
void appendRelativeMove(std::string& out, int n, char control, char final) {
  if (n <= 3 && control != 0) {
    out.append(static_cast<std::size_t>(n), control);
    return;
  }
  out += "\x1b[";
  if (n != 1) appendNumber(out, n);
  out += final;
}

// The shortest move that gets there. Output processing is off, so LF goes
// straight down and CR to column 1; a move down never starts on the
// terminal's last row, so LF never scrolls.
// `next`, where given, is the cell to be written there: the SGR it needs
// weighs on a move that puts the pen in doubt.
void moveCursor(Renderer& r, int row, int col, std::string& out, const ShownCell* next = nullptr) {
  if (r.cursorRow == row && r.cursorCol == col) return;
  std::string best = "\x1b[";
  appendNumber(best, row);
  if (col != 1) {
    best += ';';
    appendNumber(best, col);
  }
  best += 'H';
  if (r.cursorRow > 0 && r.cursorCol > 0) {
    std::string relative;
    if (row > r.cursorRow) appendRelativeMove(relative, row - r.cursorRow, '\n', 'B');
    if (row < r.cursorRow) appendRelativeMove(relative, r.cursorRow - row, 0, 'A');
    if (col == 1 && r.cursorCol != 1)
      relative += '\r';
    else if (col > r.cursorCol)
      appendRelativeMove(relative, col - r.cursorCol, 0, 'C');
    else if (col < r.cursorCol)
      appendRelativeMove(relative, r.cursorCol - col, '\b', 'D');
    if (relative.size() < best.size()) best.swap(relative);
    // Down to column 1, then the cells before the target written again.
    if (row >= r.cursorRow && col > 1 && col < r.cursorCol + (row > r.cursorRow ? kCols : 0) && penSure(r)) {
      std::string rewritten;
      if (row > r.cursorRow) appendRelativeMove(rewritten, row - r.cursorRow, '\n', 'B');
      rewritten += '\r';
      const auto from = r.shown.begin() + (row - 1) * kCols;
      bool suits = true;
      for (auto cell = from; cell != from + (col - 1) && suits && rewritten.size() < best.size(); ++cell) {
        suits = cell->bg == r.penBg && (blankGlyph(cell->ch) || cell->fg == r.penFg);
        rewritten.append(r.glyphs.bytes[cell->ch].data(), r.glyphs.length[cell->ch]);
      }
      if (suits && rewritten.size() < best.size()) {
        best.swap(rewritten);
        for (auto cell = from; cell != from + (col - 1); ++cell)
          cell->fg = static_cast<std::uint8_t>(r.penFg);
      }
    }
  }
  // Back to the saved place and down from there, where that and the SGR
  // the cell then needs are strictly shorter; with no cell to weigh, only
  // where the pen stays as sure as it is.
  if (r.saved.row > 0 && col == r.saved.col && row > r.saved.row) {
    std::string restored(kRestoreCursor);
    appendRelativeMove(restored, row - r.saved.row, '\n', 'B');
    const PenState now = penState(r);
    PenState after = now;
    restorePen(after.fg, after.fgInDoubt, r.saved.penFg);
    restorePen(after.bg, after.bgInDoubt, r.saved.penBg);
    const bool pays =
        next ? restored.size() + sgrBytes(r, after, *next) < best.size() + sgrBytes(r, now, *next)
             : restored.size() < best.size() && after.fg == now.fg && after.bg == now.bg &&
                   after.fgInDoubt == now.fgInDoubt && after.bgInDoubt == now.bgInDoubt;
    if (pays) {
      best.swap(restored);
      r.penFg = after.fg;
      r.penBg = after.bg;
      r.fgInDoubt = after.fgInDoubt;
      r.bgInDoubt = after.bgInDoubt;
    }
  }
  out += best;
  r.cursorRow = row;
  r.cursorCol = col;
}

void setPen(Renderer& r, int fg, int bg, std::string& out) {
  appendSgr(r, penState(r), fg, bg, out);
  r.penFg = fg;
  r.penBg = bg;
  r.fgInDoubt = r.bgInDoubt = false;
}

void setCursorShown(Renderer& r, bool shown, std::string& out) {
  if (r.cursorShown == shown) return;
  out += shown ? kShowCursor : kHideCursor;
  r.cursorShown = shown;
}

ShownCell looks(const Renderer& r, const Screen& s, const Cell& c) {
  std::uint8_t fg = s.palette[c.fg & 15], bg = s.palette[c.bg & 15];
  if (r.ownColours) {
    fg = fg == kStandardLightGrey ? kOwnColour : r.pens.themed[fg];
    bg = bg == kStandardBlack ? kOwnColour : r.pens.themed[bg];
  }
  return {c.ch, fg, bg};
}

bool sameLook(const ShownCell& a, const ShownCell& b) {
  return a.ch == b.ch && a.bg == b.bg && (a.fg == b.fg || blankGlyph(a.ch));
}

// One render's walk over the rows, with the blank end of the screen found
// once, when first asked for.
struct Pass {
  const Screen& screen;
  int blankTail = -1;            // index of the first cell of the blank end; -1: not yet found
  bool done = false;             // the rest of the screen is already as it must be
  int firstChange = -1;          // index of the first cell drawn; -1: none
  bool mayEraseBelow = true;     // false while a row is drawn a second way, to be undone
  int saveRow = 0, saveCol = 0;  // where the cursor is to be saved once the pen is set; 0: nowhere
};

// The cursor saved with the pen just set, where the pass planned it.
void saveIfPlanned(Renderer& r, Pass& p, std::string& out) {
  if (p.saveRow == 0 || p.saveRow != r.cursorRow || p.saveCol != r.cursorCol || !penSure(r)) return;
  out += kSaveCursor;
  r.saved = {r.cursorRow, r.cursorCol, r.penFg, r.penBg};
  p.saveRow = p.saveCol = 0;
}

// The terminal's cursor after a character in the last column is in a state
// terminals disagree on, so it counts as unknown and the next cell repositions.
void putCell(Renderer& r, Pass& p, int row, int col, ShownCell cell, std::string& out) {
  moveCursor(r, row, col, out, &cell);
  cell.fg = drawnFg(penState(r), cell);
  setPen(r, cell.fg, cell.bg, out);
  saveIfPlanned(r, p, out);
  putGlyph(r, cell.ch, out);
  r.shown[(row - 1) * kCols + (col - 1)] = cell;
  r.cursorCol = col < kCols ? col + 1 : 0;
  if (col == kCols) r.cursorRow = 0;
}

void showNotice(Renderer& r, std::string& out) {
  setCursorShown(r, false, out);
  forgetPen(r);
  setPen(r, kOwnColour, kOwnColour, out);
  out += kClearAll;
  r.cursorRow = r.cursorCol = 0;
  moveCursor(r, 1, 1, out);
  out += kSmallWindowNotice.substr(0, static_cast<std::size_t>(std::max(r.termCols, 0)));
  r.cursorRow = r.cursorCol = 0;
  r.noticeUp = true;
  r.wholeUnknown = false;
  r.drawnKnown = false;
}

// A short gap of unchanged cells that the pen already suits costs fewer bytes
// written again as they are than jumped over.
void rewriteGap(Renderer& r, int row, int col, std::string& out) {
  if (r.cursorRow != row || r.cursorCol <= 0 || r.cursorCol >= col || !penSure(r)) return;
  const int n = col - r.cursorCol;
  const std::size_t jump = n == 1 ? 3 : 3 + (n < 10 ? 1 : 2);
  std::size_t cost = 0;
  for (int c = r.cursorCol; c < col; ++c) {
    const ShownCell& cell = r.shown[(row - 1) * kCols + (c - 1)];
    if (cell.bg != r.penBg || (!blankGlyph(cell.ch) && cell.fg != r.penFg)) return;
    cost += r.glyphs.length[cell.ch];
    if (cost > jump) return;
  }
  for (int c = r.cursorCol; c < col; ++c) {
    ShownCell& cell = r.shown[(row - 1) * kCols + (c - 1)];
    putGlyph(r, cell.ch, out);
    cell.fg = static_cast<std::uint8_t>(r.penFg);
  }
  r.cursorCol = col;
}

// The foreground of the pen an erase in `bg` leaves: the pen's own, unless
// the SGR changes the background anyway; then it may as well bring the
// colour of the first ink from cell index `from` to `to`.
int erasePenFg(const Renderer& r, const Screen& s, int from, int to, std::uint8_t bg) {
  if (r.penBg == bg && r.penFg != kPenUnknown) return r.penFg;
  for (int i = from; i < to; ++i)
    if (!blankGlyph(s.cells[i].ch)) return looks(r, s, s.cells[i]).fg;
  return r.penFg == kPenUnknown ? kOwnColour : r.penFg;
}

// The whole screen cleared: in the background most cells want where the
// clear fills with it and reaches no cell beyond the model's, else in the
// terminal's own.
void clearWhole(Renderer& r, const Screen& s, std::string& out) {
  forgetPen(r);
  std::uint8_t clearBg = kOwnColour;
  if (r.options.backgroundErase && screenEndEraseFits(r)) {
    std::array<int, kPenColours> uses{};
    for (int i = 0; i < shownRows(r) * kCols; ++i) ++uses[looks(r, s, s.cells[i]).bg];
    clearBg = static_cast<std::uint8_t>(std::max_element(uses.begin(), uses.end()) - uses.begin());
  }
  setPen(r, erasePenFg(r, s, 0, shownRows(r) * kCols, clearBg), clearBg, out);
  out += kClearAll;
  r.shown.fill(ShownCell{' ', kOwnColour, clearBg});
  r.drawnKnown = false;
}

// The blank end of the screen: from there on every cell is a blank in one
// background.
int blankTail(const Renderer& r, Pass& p) {
  if (p.blankTail >= 0) return p.blankTail;
  int i = shownRows(r) * kCols;
  const std::uint8_t bg = looks(r, p.screen, p.screen.cells[i - 1]).bg;
  while (i > 0) {
    const ShownCell cell = looks(r, p.screen, p.screen.cells[i - 1]);
    if (cell.ch != ' ' || cell.bg != bg) break;
    --i;
  }
  return p.blankTail = i;
}

// A row as the model wants it, and which of its cells the terminal does not
// show so.
struct RowWants {
  std::array<ShownCell, kCols> want;
  std::array<bool, kCols> changed;
};

int markChanges(const Renderer& r, int row, RowWants& w) {
  const int base = (row - 1) * kCols;
  int count = 0;
  for (int c = 0; c < kCols; ++c) {
    w.changed[c] = !sameLook(r.shown[base + c], w.want[c]);
    count += w.changed[c];
  }
  return count;
}

// Erases blanks from column index c where that costs less than writing them;
// returns the column index to go on from, or c when nothing was erased.
int eraseBlanks(Renderer& r, Pass& p, int row, int c, const RowWants& w, std::string& out) {
  const std::uint8_t bg = w.want[c].bg;
  int end = c, lastChanged = c;
  while (end + 1 < kCols && w.want[end + 1].ch == ' ' && w.want[end + 1].bg == bg) {
    ++end;
    if (w.changed[end]) lastChanged = end;
  }
  const int blanks = lastChanged - c + 1;
  const int base = (row - 1) * kCols;
  const bool toRowEnd = end == kCols - 1 && rowEndEraseFits(r);
  const bool toScreenEnd = toRowEnd && p.mayEraseBelow && screenEndEraseFits(r) &&
                           base + c >= blankTail(r, p) &&
                           (row < shownRows(r) || blanks >= kShortestRowEndErase);
  const bool inPlace = blanks >= kShortestCharacterErase && r.options.eraseCharacters;
  if (!toScreenEnd && !(toRowEnd && blanks >= kShortestRowEndErase) && !inPlace) return c;

  moveCursor(r, row, c + 1, out);
  setPen(r, r.penFg == kPenUnknown ? w.want[c].fg : r.penFg, bg, out);
  saveIfPlanned(r, p, out);
  const ShownCell blank{' ', static_cast<std::uint8_t>(r.penFg), bg};
  const auto from = r.shown.begin() + base + c;
  if (toScreenEnd) {
    out += kEraseBelow;
    std::fill(from, r.shown.begin() + shownRows(r) * kCols, blank);
    p.done = true;
    return kCols;
  }
  if (toRowEnd) {
    out += kEraseToRowEnd;
    std::fill(from, r.shown.begin() + base + kCols, blank);
    return kCols;
  }
  out += "\x1b[";
  appendNumber(out, blanks);
  out += 'X';
  std::fill(from, from + blanks, blank);
  return c + blanks;
}

// Cell by cell: each changed cell written, runs of blanks erased where that
// is cheaper.
void drawRowCells(Renderer& r, Pass& p, int row, const RowWants& w, std::string& out) {
  for (int c = 0; c < kCols;) {
    if (!w.changed[c]) {
      ++c;
      continue;
    }
    if (w.want[c].ch == ' ' && canErase(r, w.want[c].bg)) {
      const int next = eraseBlanks(r, p, row, c, w, out);
      if (p.done) return;
      if (next != c) {
        c = next;
        continue;
      }
    }
    rewriteGap(r, row, c + 1, out);
    putCell(r, p, row, c + 1, w.want[c], out);
    ++c;
  }
}

// Where the terminal's cursor and pen stand, kept to draw a second way from
// the same start.
struct PenAndCursor {
  int row, col;
  std::optional<bool> shown;
  int penFg, penBg;
  bool fgInDoubt, bgInDoubt;
  SavedCursor saved;
};

PenAndCursor penAndCursor(const Renderer& r) {
  return {r.cursorRow, r.cursorCol, r.cursorShown, r.penFg, r.penBg, r.fgInDoubt, r.bgInDoubt, r.saved};
}

void putBack(Renderer& r, const PenAndCursor& k) {
  r.cursorRow = k.row;
  r.cursorCol = k.col;
  r.cursorShown = k.shown;
  r.penFg = k.penFg;
  r.penBg = k.penBg;
  r.fgInDoubt = k.fgInDoubt;
  r.bgInDoubt = k.bgInDoubt;
  r.saved = k.saved;
}

// What drawing a row changes, kept so that the row can be drawn a second way
// and the cheaper kept.
struct RowState {
  PenAndCursor at;
  std::array<ShownCell, kCols> cells;
};

RowState keepRow(const Renderer& r, int row) {
  RowState k{penAndCursor(r), {}};
  std::copy_n(r.shown.begin() + (row - 1) * kCols, kCols, k.cells.begin());
  return k;
}

void restoreRow(Renderer& r, int row, const RowState& k) {
  putBack(r, k.at);
  std::copy(k.cells.begin(), k.cells.end(), r.shown.begin() + (row - 1) * kCols);
}

// The row erased from column index `from` to its end, then only the cells
// that differ from the erased blank drawn: cheaper where old text must go
// between the new.
void drawRowErased(Renderer& r, Pass& p, int row, int from, RowWants& w, std::string& out) {
  const std::uint8_t bg = w.want[kCols - 1].bg;
  const int base = (row - 1) * kCols;
  moveCursor(r, row, from + 1, out);
  setPen(r, erasePenFg(r, p.screen, base + from, base + kCols, bg), bg, out);
  saveIfPlanned(r, p, out);
  out += kEraseToRowEnd;
  std::fill(r.shown.begin() + base + from, r.shown.begin() + base + kCols,
            ShownCell{' ', static_cast<std::uint8_t>(r.penFg), bg});
  markChanges(r, row, w);
  p.mayEraseBelow = false;
  drawRowCells(r, p, row, w, out);
  p.mayEraseBelow = true;
}

int digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }

// The bytes of a relative move of n cells, as appendRelativeMove sends it.
std::size_t relativeMoveCost(int n, bool withControl) {
  if (n <= 3 && withControl) return static_cast<std::size_t>(n);
  return n == 1 ? 3 : 3 + static_cast<std::size_t>(digits(n));
}

// The least the way from column `from` (0: not known) of a row to column
// `col` of the next costs with no cursor saved on the way: an absolute move,
// LF and a move along, or LF, CR and the cells before `col` written again.
std::size_t wayDown(int row, int from, int col) {
  std::size_t least = 3 + static_cast<std::size_t>(digits(row + 1)) + (col != 1 ? 1 + digits(col) : 0);
  least = std::min<std::size_t>(least, 1 + static_cast<std::size_t>(col));
  if (from > 0) {
    std::size_t along = 0;
    if (col == 1)
      along = from != 1;
    else if (col > from)
      along = relativeMoveCost(col - from, false);
    else if (col < from)
      along = relativeMoveCost(from - col, true);
    least = std::min(least, 1 + along);
  }
  return least;
}

// The cost of ESC 7 here and ESC 8 LF at the next row.
constexpr std::size_t kSaveAndRestore = 5;

// A row whose first change, at column `col`, takes a move, and the next
// row's first change in the same column: the cursor is saved there where
// ESC 7 and ESC 8 LF cost no more than the way down to it otherwise, which
// may be from a place saved before. Rows drawn one under another, as a
// frame's, then go down by ESC 8 and a LF or two.
void planSave(const Renderer& r, Pass& p, int row, int col, const RowWants& w) {
  p.saveRow = p.saveCol = 0;
  if ((r.cursorRow == row && r.cursorCol == col) || row >= shownRows(r)) return;
  const Screen& s = p.screen;
  const int below = row * kCols;
  int next = 0;
  while (next < kCols && sameLook(r.shown[below + next], looks(r, s, s.cells[below + next]))) ++next;
  if (next + 1 != col) return;
  int last = kCols - 1;
  while (!w.changed[last]) --last;
  std::size_t without = wayDown(row, last + 1 < kCols ? last + 2 : 0, col);
  if (r.saved.row > 0 && r.saved.row <= row && r.saved.col == col)
    without = std::min(without, 2 + relativeMoveCost(row + 1 - r.saved.row, true));
  if (without < kSaveAndRestore) return;
  p.saveRow = row;
  p.saveCol = col;
}

void drawRow(Renderer& r, Pass& p, int row, std::string& out) {
  const int base = (row - 1) * kCols;
  RowWants w;
  for (int c = 0; c < kCols; ++c) w.want[c] = looks(r, p.screen, p.screen.cells[base + c]);
  const int changes = markChanges(r, row, w);
  if (changes == 0) return;
  const int first = static_cast<int>(std::find(w.changed.begin(), w.changed.end(), true) - w.changed.begin());
  if (p.firstChange < 0) p.firstChange = base + first;
  planSave(r, p, row, first + 1, w);
  const int saveRow = p.saveRow, saveCol = p.saveCol;
  // The erase pays only where some text must go and more than one cell changes.
  const std::uint8_t endBg = w.want[kCols - 1].bg;
  bool textGoes = false;
  if (changes > 1 && rowEndEraseFits(r) && canErase(r, endBg))
    for (int c = first; c < kCols && !textGoes; ++c)
      textGoes = w.changed[c] && w.want[c].ch == ' ' && w.want[c].bg == endBg;
  if (!textGoes) {
    drawRowCells(r, p, row, w, out);
    return;
  }
  const RowState start = keepRow(r, row);
  const std::size_t before = out.size();
  drawRowCells(r, p, row, w, out);
  // Erased to the screen's end: the rows below are as they must be too.
  if (p.done) return;
  const RowState byCells = keepRow(r, row);
  restoreRow(r, row, start);
  p.saveRow = saveRow;
  p.saveCol = saveCol;
  std::string erased;
  drawRowErased(r, p, row, first, w, erased);
  if (erased.size() < out.size() - before) {
    out.resize(before);
    out += erased;
  } else {
    restoreRow(r, row, byCells);
  }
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
  Pass pass{s};
  for (int row = 1; row <= shownRows(r) && !pass.done; ++row) {
    const std::size_t base = static_cast<std::size_t>(row - 1) * kCols;
    if (row < lookFrom && sameColours &&
        std::memcmp(r.drawn.data() + base, s.cells.data() + base, kCols * sizeof(Cell)) == 0)
      continue;
    drawRow(r, pass, row, out);
  }
  r.drawn = s.cells;
  r.drawnPalette = s.palette;
  r.drawnOwnColours = r.ownColours;
  r.drawnKnown = true;
  return pass.firstChange;
}

// Column 81, the pending wrap, shows at column 80. A few cells to the right
// on the same row are cheaper written again than jumped over, as between
// changes.
void placeCursor(Renderer& r, const Screen& s, std::string& out) {
  int rows = tooSmall(r) ? std::max(r.termRows, 1) : shownRows(r);
  int cols = std::clamp(r.termCols, 1, kCols);
  const int row = std::clamp(s.row, 1, rows), col = std::clamp(s.col, 1, cols);
  if (!tooSmall(r)) rewriteGap(r, row, col, out);
  moveCursor(r, row, col, out);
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

// The fewest bytes that drawing the cells from index `from` on over an
// erase can take: the glyphs that show ink, counted up to `enough`.
std::size_t inkBytes(const Renderer& r, const Screen& s, int from, std::size_t enough) {
  std::size_t bytes = 0;
  for (int i = from; i < shownRows(r) * kCols && bytes < enough; ++i)
    if (!blankGlyph(s.cells[i].ch)) bytes += r.glyphs.length[s.cells[i].ch];
  return bytes;
}

// The screen erased from cell index `from` to its end, in the background
// its last cell wants.
void eraseFrom(Renderer& r, const Screen& s, int from, std::string& out) {
  const std::uint8_t bg = looks(r, s, s.cells[shownRows(r) * kCols - 1]).bg;
  moveCursor(r, from / kCols + 1, from % kCols + 1, out);
  setPen(r, erasePenFg(r, s, from, shownRows(r) * kCols, bg), bg, out);
  out += kEraseBelow;
  std::fill(r.shown.begin() + from, r.shown.begin() + shownRows(r) * kCols,
            ShownCell{' ', static_cast<std::uint8_t>(r.penFg), bg});
}

// Where the changes just drawn cost more than the screen erased (whole, or
// from their first cell on) and only its ink drawn again, the erase goes
// instead. Every way leaves the terminal showing the same cells, so only
// the cursor and the pen differ after each.
void redrawIfCheaper(Renderer& r, const Screen& s, const PenAndCursor& start, int firstChange,
                     std::size_t before, std::string& out) {
  const std::size_t changes = out.size() - before;
  if (changes <= kEraseBelow.size()) return;
  const PenAndCursor drawn = penAndCursor(r);
  // The least each way costs: its erase, the move to where it starts, the ink.
  std::string move;
  putBack(r, start);
  moveCursor(r, firstChange / kCols + 1, firstChange % kCols + 1, move);
  putBack(r, drawn);
  const std::uint8_t endBg = looks(r, s, s.cells[shownRows(r) * kCols - 1]).bg;
  const bool belowPays = firstChange > 0 && screenEndEraseFits(r) && canErase(r, endBg) &&
                         kEraseBelow.size() + move.size() + inkBytes(r, s, firstChange, changes) < changes;
  const bool wholePays = kClearAll.size() + inkBytes(r, s, 0, changes) < changes;
  if (!belowPays && !wholePays) return;
  std::string best, bytes;
  PenAndCursor bestEnd = drawn;
  for (const bool whole : {true, false}) {
    if (!(whole ? wholePays : belowPays)) continue;
    putBack(r, start);
    bytes.clear();
    if (!s.cursorVisible) setCursorShown(r, false, bytes);
    if (whole) {
      clearWhole(r, s, bytes);
      drawChanges(r, s, bytes);
    } else {
      eraseFrom(r, s, firstChange, bytes);
      drawChanges(r, s, bytes, firstChange / kCols + 1);
    }
    if (bytes.size() >= (best.empty() ? changes : best.size())) continue;
    best.swap(bytes);
    bestEnd = penAndCursor(r);
  }
  putBack(r, bestEnd);
  if (best.empty()) return;
  out.resize(before);
  out += best;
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
  r.saved = {};
  r.cursorShown.reset();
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
  const PenAndCursor start = penAndCursor(r);
  const std::size_t before = out.size();
  const int firstChange = drawChanges(r, s, out);
  if (firstChange >= 0) redrawIfCheaper(r, s, start, firstChange, before, out);
}

void renderFinal(Renderer& r, const Screen& s, std::string& out) {
  r.ownColours = true;
  render(r, s, out);
  setPen(r, kOwnColour, kOwnColour, out);
  placeCursor(r, s, out);
  setCursorShown(r, true, out);
}

}  // namespace giro
