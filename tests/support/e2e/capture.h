#pragma once
// The one way the end-to-end tests read a screen: tmux's capture of a pane,
// parsed into cells with their characters and colours.
//
// Known limits of tmux 3.3a: capture-pane does not report the background of
// cells that were only erased (they come back in default colours), and every
// character is taken to fill one cell (no wide or combining characters).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace giro::e2e {

// A colour as tmux reports it for a cell.
struct TermColour {
  enum class Kind { Default, Palette, Rgb };
  Kind kind = Kind::Default;
  int index = 0;     // Palette: 0..255; 0..7 from SGR 30-37/40-47, 8..15 from 90-97/100-107
  Rgb rgb{0, 0, 0};  // Rgb: from SGR 38;2;r;g;b / 48;2;r;g;b
  friend bool operator==(const TermColour&, const TermColour&) = default;

  static TermColour palette(int i) { return {Kind::Palette, i, {0, 0, 0}}; }
  static TermColour direct(Rgb c) { return {Kind::Rgb, 0, c}; }
};
std::string describe(const TermColour& c);  // "default", "palette 4", "rgb 0,0,170"

struct CapturedCell {
  std::string text = " ";  // the cell's character in UTF-8
  TermColour fg, bg;
  bool bold = false;  // SGR 1: the Linux console shows it as intensity
};

struct Capture {
  int rows = 0, cols = 0;
  std::vector<CapturedCell> cells;  // row by row
  const CapturedCell& at(int row, int col) const { return cells[(row - 1) * cols + (col - 1)]; }
  // The row's characters, padded with blanks to the pane width.
  std::string rowText(int row) const;
  // All rows, trailing blanks removed, each ending in a line end.
  std::string text() const;
  bool contains(std::string_view text) const;
};

// Parses the output of `capture-pane -p -e -N` for a pane of the given size.
// The SGR state carries over from one row to the next, as tmux emits it.
Capture parseCapture(std::string_view output, int rows, int cols);

// A row without its trailing blanks.
std::string trimmedRow(const Capture& cap, int row);
// The text shown on a row from a column, `length` cells.
std::string textAt(const Capture& cap, int row, int col, int length);
// The UTF-8 text split into its characters.
std::vector<std::string> characters(std::string_view text);

}  // namespace giro::e2e
