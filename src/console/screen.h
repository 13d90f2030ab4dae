#pragma once
// The text screen: 25 rows of 80 cells, a cursor and the current colours.
// Positions are 1-based. Column 81 is a pending wrap: the next character goes
// to column 1 of the next row, a line end does not perform it first.

#include <array>
#include <cstdint>
#include <string_view>

namespace giro {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kTextAreaRows = 24;  // line ends scroll rows 1..24; row 25 stays

struct Cell {
  std::uint8_t ch = ' ';  // a code page 437 byte
  std::uint8_t fg = 7;    // colour number 0..15
  std::uint8_t bg = 0;    // colour number 0..7
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Display colour codes: bits 0..2 add 170 to blue, green, red; bits 3..5 add 85.
using Palette = std::array<std::uint8_t, 16>;
inline constexpr Palette kStandardPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb displayColour(std::uint8_t code);

struct Screen {
  std::array<Cell, kRows * kCols> cells{};
  int row = 1;
  int col = 1;
  int fg = 7;
  int bg = 0;
  bool cursorVisible = false;
  Palette palette = kStandardPalette;

  Cell& at(int r, int c) { return cells[(r - 1) * kCols + (c - 1)]; }
  const Cell& at(int r, int c) const { return cells[(r - 1) * kCols + (c - 1)]; }
};

// The core writing rules, on which every operation that writes rests.
void writeChar(Screen& s, std::uint8_t c);
void lineEnd(Screen& s);
// Each character by the core rule, without the fit rule of print.
void writeText(Screen& s, std::string_view text);

}  // namespace giro
