/*
 * Plays the bytes meant for a terminal into a grid of cells and records as faults the things a
 * careful program should not send. feed() splits the bytes into escape sequences, control moves
 * and UTF-8 characters and passes them on to the helpers, which change the cursor, the pen and the
 * cells. That state lasts from one call to the next, but unfinished bytes do not: a sequence or
 * character has to be whole within one call. The counters and the order of writing let tests judge
 * how a screen was drawn, and firstDifference() compares the outcome with a Screen or with another
 * terminal.
 */
#include "support/fake_terminal.h"

#include <algorithm>
#include <cctype>

#include "console/colour.h"
#include "console/cp437.h"

namespace giro::test {
namespace {

// Works through the parameters from left to right. An empty list arrives as a single 0 and so
// resets the pen. An unknown value adds a fault and drops the rest, while what came before it
// stays in force.
void applySgr(FakeTerminal& t, std::string_view params) {
  ++t.sgrs;
  std::vector<int> n = numbers(params);
  for (std::size_t i = 0; i < n.size(); ++i) {
    int p = n[i];
    // Values 40 to 49 and from 100 up concern the background, the others the foreground; the
    // branches for colours below share this choice.
    std::optional<Rgb>& target = (p >= 40 && p <= 49) || p >= 100 ? t.bg : t.fg;
    if (p == 0) {
      t.fg.reset();
      t.bg.reset();
      t.intensity = false;
      t.fgIndex = -1;
    } else if (p == 39) {
      t.fg.reset();
      t.fgIndex = -1;
    } else if (p == 49) {
      t.bg.reset();
    } else if (t.consoleRule && (p == 1 || p == 22)) {
      // Only under the console rule do 1 and 22 switch intensity; otherwise they end up as
      // unexpected.
      t.intensity = p == 1;
    } else if (t.consoleRule && ((p >= 30 && p <= 37) || (p >= 90 && p <= 97))) {
      // 31 and 91 both give index 1, and 91 also turns intensity on. It stays on for later colours
      // until a 22 or a 0.
      t.fgIndex = p % 10;
      if (p >= 90) t.intensity = true;
    } else if (t.consoleRule && p >= 100) {
      t.faults.push_back("bright background on the console");
      return;
    } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
      target = Rgb{static_cast<std::uint8_t>(n[i + 2]), static_cast<std::uint8_t>(n[i + 3]),
                   static_cast<std::uint8_t>(n[i + 4])};
      // Skips the marker and the three channels, as the loop itself steps over the 38 or 48. In
      // "38;2;255;85;85" the five numbers are used up in one go.
      i += 4;
    } else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5 && n[i + 2] >= 16) {
      // Entries below 16 are not accepted, as terminals let users redefine them; "38;5;9"
      // therefore ends as a fault.
      target = cube256Colour(n[i + 2]);
      i += 2;
    } else if ((p >= 30 && p <= 37) || (p >= 40 && p <= 47)) {
      target = vga(p % 10);
    } else if ((p >= 90 && p <= 97) || (p >= 100 && p <= 107)) {
      // 91 gives 1 + 8 = 9, the bright form of colour 1.
      target = vga(p % 10 + 8);
    } else {
      t.faults.push_back("unexpected SGR " + std::string(params));
      return;
    }
  }
  // Worked out after the whole list, so "1;31" and "31;1" give the same colour, vga(9). An index
  // of -1 means no console colour is chosen, and the foreground stays as it is.
  if (t.consoleRule && t.fgIndex >= 0) t.fg = vga(t.fgIndex + (t.intensity ? 8 : 0));
}

// Erased cells lose their ink colour. They take the pen's background only on a terminal that
// erases with it; elsewhere they fall back to the default.
void erase(FakeTerminal& t, int from, int to) {  // cells from..to-1, row by row
  for (int i = from; i < to; ++i)
    t.cells[static_cast<std::size_t>(i)] =
        TermCell{U' ', std::nullopt, t.backgroundErase ? t.bg : std::optional<Rgb>()};
  ++t.erases;
}

// Carries out the few sequences it knows and records any other as a fault. The cursor is not held
// inside the grid: a move off it is noted and kept, so that a character written there is a fault
// too.
void applyCsi(FakeTerminal& t, std::string_view params, char final) {
  if (final == 'H') {
    std::vector<int> n = numbers(params);
    // A missing or zero position counts as 1: "5" means row 5, column 1, and no parameters mean
    // the top left corner.
    t.row = std::max(n[0], 1);
    t.col = n.size() > 1 ? std::max(n[1], 1) : 1;
    t.pendingWrap = false;
    ++t.moves;
    if (t.row > t.rows || t.col > t.cols) t.faults.push_back("cursor moved off the terminal");
  } else if (final == 'A' || final == 'B' || final == 'C' || final == 'D') {
    const int n = std::max(numbers(params)[0], 1);
    // After a character in the last column terminals differ on where the cursor stands, so a
    // relative move from there has no dependable result.
    if (t.pendingWrap) t.faults.push_back("relative move from past the last column");
    if (final == 'A') t.row -= n;
    if (final == 'B') t.row += n;
    if (final == 'C') t.col += n;
    if (final == 'D') t.col -= n;
    ++t.moves;
    if (t.row < 1 || t.row > t.rows || t.col < 1 || t.col > t.cols)
      t.faults.push_back("cursor moved off the terminal");
  } else if (final == 'm') {
    applySgr(t, params);
  } else if (final == 'J' && params == "2") {
    erase(t, 0, t.rows * t.cols);
    ++t.clears;
  } else if ((final == 'J' || final == 'K' || final == 'X') && !t.pendingWrap &&
             (final == 'X' || params.empty())) {
    // J and K get here only without a parameter, erasing from the cursor on. With one, or with a
    // wrap pending, they count as unexpected; "2J" was dealt with above.
    const int here = (t.row - 1) * t.cols + (t.col - 1);
    const int n = final == 'X' ? std::max(numbers(params)[0], 1) : 0;
    if (final == 'X' && t.col + n - 1 > t.cols) t.faults.push_back("erase past the row's end");
    // The cells are counted from 0: with 80 columns, row 2, column 5 is cell 84. K then erases 84
    // to 159, the rest of the row, J goes on to the last cell, and X with 3 erases 84 to 86.
    erase(t, here, final == 'J' ? t.rows * t.cols : final == 'K' ? here - (t.col - 1) + t.cols : here + n);
  } else if ((final == 'l' || final == 'h') && params == "?25") {
    t.cursorShown = final == 'h';
  } else {
    t.faults.push_back("unexpected sequence [" + std::string(params) + final);
  }
}

// Writes one character with the current pen. Each check that fails adds a fault and leaves cells,
// cursor and counters alone.
void putGlyph(FakeTerminal& t, char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
    t.faults.push_back("control character " + std::to_string(cp));
    return;
  }
  if (t.pendingWrap) {
    t.faults.push_back("character written past the last column");
    return;
  }
  if (t.row < 1 || t.col < 1 || t.row > t.rows || t.col > t.cols) {
    t.faults.push_back("character written off the terminal");
    return;
  }
  t.at(t.row, t.col) = TermCell{cp, t.fg, t.bg};
  t.written.insert({t.row, t.col});
  // Gets an entry for every character written, repeats included, so a cell drawn twice can be told
  // from one drawn once.
  t.order.emplace_back(t.row, t.col);
  ++t.glyphs;
  // In the last column the cursor stays put and only the flag is set. A further character is then
  // a fault, not the start of the next row.
  if (t.col == t.cols)
    t.pendingWrap = true;
  else
    ++t.col;
}

// DECSC and DECRC. A restore with nothing saved is a fault here, though
// xterm would go home with the default pen.
void saveOrRestore(FakeTerminal& t, bool save) {
  if (save) {
    // A new save replaces the one before. The pending wrap is kept with the position, since the
    // column alone does not tell whether the last cell has just been written.
    t.saved = FakeTerminal::Saved{t.row, t.col, t.pendingWrap, t.fg, t.bg, t.intensity, t.fgIndex};
    return;
  }
  if (!t.saved) {
    t.faults.push_back("cursor restored with none saved");
    return;
  }
  t.row = t.saved->row;
  t.col = t.saved->col;
  t.pendingWrap = t.saved->pendingWrap;
  ++t.moves;
  // A terminal that does not restore the pen gets back the position only. The saved state is not
  // used up and can be restored again.
  if (!t.restoresPen) return;
  t.fg = t.saved->fg;
  t.bg = t.saved->bg;
  t.intensity = t.saved->intensity;
  t.fgIndex = t.saved->fgIndex;
}

std::string where(int row, int col) { return std::to_string(row) + "," + std::to_string(col) + ": "; }

}  // namespace

// The colours are in ANSI order, where 1 is red, and the index must be 0 to 15. Each entry takes
// seven characters, six hex digits and a blank: vga(3) starts at 21 and reads aa, 55 and 00, which
// is 170, 85, 0.
Rgb vga(int index) {
  constexpr std::string_view kVga =
      "000000 aa0000 00aa00 aa5500 0000aa aa00aa 00aaaa aaaaaa "
      "555555 ff5555 55ff55 ffff55 5555ff ff55ff 55ffff ffffff";
  auto channel = [&](int k) {
    return static_cast<std::uint8_t>(std::stoi(std::string(kVga.substr(index * 7 + k * 2, 2)), nullptr, 16));
  };
  return Rgb{channel(0), channel(1), channel(2)};
}

// The list starts with a 0, so it is never empty and callers may read its first number unchecked.
// A left-out number is 0 as well: "5;;7" gives 5, 0, 7. Only digits and semicolons have a meaning
// here.
std::vector<int> numbers(std::string_view params) {
  std::vector<int> n{0};
  for (char c : params)
    if (c == ';')
      n.push_back(0);
    else
      n.back() = n.back() * 10 + (c - '0');
  return n;
}

// The way in for all output. Malformed bytes add a fault and end the call, as there is no telling
// where the next sequence starts; a fault found by a helper does not stop it.
void feed(FakeTerminal& t, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    // Save and restore are two bytes without a "[", so they must be picked out before the test for
    // one below.
    if (b == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == '7' || bytes[i + 1] == '8')) {
      saveOrRestore(t, bytes[i + 1] == '7');
      i += 2;
      continue;
    }
    if (b == 0x1B) {
      std::size_t j = i + 1;
      if (j >= bytes.size() || bytes[j] != '[') {
        t.faults.push_back("ESC without [");
        return;
      }
      std::size_t start = ++j;
      while (j < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';' || bytes[j] == '?'))
        ++j;
      // The letter that ends the sequence must be in the same bytes; a sequence cut off at the end
      // counts as malformed.
      if (j >= bytes.size() || !std::isalpha(static_cast<unsigned char>(bytes[j]))) {
        t.faults.push_back("malformed sequence");
        return;
      }
      applyCsi(t, bytes.substr(start, j - start), bytes[j]);
      i = j + 1;
      continue;
    }
    // The moves a terminal makes for CR, LF and BS with output processing off.
    if (b == '\r' || b == '\n' || b == '\b') {
      if (t.pendingWrap) t.faults.push_back("control move from past the last column");
      // Nothing scrolls here: the fault is noted and the row still goes one past the last.
      if (b == '\n' && t.row == t.rows) t.faults.push_back("LF on the last row scrolls");
      if (b == '\r') t.col = 1;
      if (b == '\n') ++t.row;
      if (b == '\b') t.col = std::max(t.col - 1, 1);
      ++t.moves;
      ++i;
      continue;
    }
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes, and 0xE2 >> 4
    // is 14, so three. A continuation byte in first place matches none and gives 0.
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > bytes.size()) {
      t.faults.push_back("malformed UTF-8");
      return;
    }
    // The mask keeps the first byte's payload, 0x0F for three bytes. E2 96 88 starts as 2, becomes
    // 0x96 with the second byte and 0x2588 with the third.
    char32_t cp = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      auto cont = static_cast<unsigned char>(bytes[i + k]);
      if ((cont >> 6) != 2) {
        t.faults.push_back("malformed UTF-8");
        return;
      }
      cp = (cp << 6) | (cont & 0x3F);
    }
    putGlyph(t, cp);
    i += length;
  }
}

// Goes through the first rows cell by cell and tells of the first difference only; an empty string
// means they agree. The terminal may be wider than the screen, as its own width is used to find
// the cell.
std::string firstDifference(const FakeTerminal& t, const Screen& s, int rows) {
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = s.at(r, c);
      const TermCell& shown = t.cells[static_cast<std::size_t>((r - 1) * t.cols + (c - 1))];
      if (shown.glyph != cp437Glyph(cell.ch)) return where(r, c) + "another glyph";
      // The ink counts only where the glyph shows some, so a blank may have any foreground.
      if (showsInk(shown.glyph) && shown.fg != displayColour(s.palette[cell.fg]))
        return where(r, c) + "another ink";
      if (shown.bg != displayColour(s.palette[cell.bg])) return where(r, c) + "another background";
    }
  return "";
}

// Both terminals must have the same size, since one index serves for both. Two colours left at the
// default count as equal.
std::string firstDifference(const FakeTerminal& a, const FakeTerminal& b) {
  for (int r = 1; r <= a.rows; ++r)
    for (int c = 1; c <= a.cols; ++c) {
      const std::size_t i = static_cast<std::size_t>((r - 1) * a.cols + (c - 1));
      const TermCell &x = a.cells[i], &y = b.cells[i];
      if (x.glyph != y.glyph) return where(r, c) + "another glyph";
      if (showsInk(x.glyph) && x.fg != y.fg) return where(r, c) + "another ink";
      if (x.bg != y.bg) return where(r, c) + "another background";
    }
  return "";
}

}  // namespace giro::test
