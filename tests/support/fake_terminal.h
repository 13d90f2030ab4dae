#pragma once
// A strict little terminal for the renderer's tests: it understands only the
// sequences the renderer may send and records as a fault anything else,
// including control bytes, C1 characters, malformed UTF-8 and a character
// written after the last column.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen.h"

namespace giro::test {

struct TermCell {
  char32_t glyph = U' ';
  std::optional<Rgb> fg, bg;  // none: the terminal's default colours
};

struct FakeTerminal {
  int rows, cols;
  std::vector<TermCell> cells;
  int row = 1, col = 1;
  bool pendingWrap = false;
  std::optional<Rgb> fg, bg;
  bool cursorShown = true;
  // What ESC 7 saved, as xterm saves it: the place and the pen.
  struct Saved {
    int row, col;
    bool pendingWrap;
    std::optional<Rgb> fg, bg;
    bool intensity;
    int fgIndex;
  };
  std::optional<Saved> saved;
  // Whether ESC 8 brings the saved pen back, as xterm does; some terminals
  // restore only the place and keep the current pen.
  bool restoresPen = true;
  // Erased cells take the current background (bce), or else the default.
  bool backgroundErase = true;
  // The Linux console's rule: 90-97 switch intensity on, 30-37 leave it as
  // it is, and the foreground shows bright while it is on.
  bool consoleRule = false;
  bool intensity = false;
  int fgIndex = -1;  // under consoleRule: the ANSI colour 0..7 set last
  int erases = 0;
  std::set<std::pair<int, int>> written;   // every cell a character went to
  std::vector<std::pair<int, int>> order;  // the same, in the order they came
  int glyphs = 0;
  int moves = 0;
  int sgrs = 0;
  int clears = 0;
  std::vector<std::string> faults;

  FakeTerminal(int r, int c) : rows(r), cols(c), cells(static_cast<std::size_t>(r * c)) {}
  TermCell& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * cols + (c - 1))]; }
};

// The 16 ANSI colours as a VGA shows them: 0..7 normal, 8..15 bright.
Rgb vga(int index);
std::vector<int> numbers(std::string_view params);
void feed(FakeTerminal& t, std::string_view bytes);

// The first cell where the terminal does not show the screen's rows 1..rows
// in its display colours (a blank's foreground cannot be seen), as
// "row,col: what"; empty when every cell is right.
std::string firstDifference(const FakeTerminal& t, const Screen& s, int rows);
// The same between two terminals of one size.
std::string firstDifference(const FakeTerminal& a, const FakeTerminal& b);

}  // namespace giro::test
