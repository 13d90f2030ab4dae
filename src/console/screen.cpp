/*
 * Writes bytes into the cell grid at the cursor: writeText feeds writeChar, which calls lineEnd to
 * wrap, and that scrolls at the bottom.
 */
#include "console/screen.h"

#include <algorithm>

namespace giro {

namespace {

void scrollTextArea(Screen& s) {
  auto rowStart = [&](int r) { return s.cells.begin() + (r - 1) * kCols; };
  // The ranges overlap; copying forwards works because the target starts first.
  std::copy(rowStart(2), rowStart(kTextAreaRows + 1), rowStart(1));
  std::fill(rowStart(kTextAreaRows), rowStart(kTextAreaRows + 1),
            Cell{' ', static_cast<std::uint8_t>(s.fg), static_cast<std::uint8_t>(s.bg)});
}

}  // namespace

void lineEnd(Screen& s) {
  s.col = 1;
  // From row 25 this leads to the scroll, ending on row 24.
  if (s.row == kRows) s.row = kTextAreaRows;  // row 25 is outside the text area
  if (s.row < kTextAreaRows)
    ++s.row;
  else
    scrollTextArea(s);
}

void writeChar(Screen& s, std::uint8_t c) {
  if (s.col > kCols) lineEnd(s);
  s.at(s.row, s.col) = Cell{c, static_cast<std::uint8_t>(s.fg), static_cast<std::uint8_t>(s.bg)};
  ++s.col;
}

void writeText(Screen& s, std::string_view text) {
  for (char c : text) writeChar(s, static_cast<std::uint8_t>(c));
}

}  // namespace giro
