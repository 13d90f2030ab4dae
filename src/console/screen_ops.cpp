/*
 * Changes the cursor, colours and cells of a Console's Screen. Range checks come before the
 * stores, while tabTo folds its column into range instead. Text goes through writeText and
 * lineEnd, which do the wrapping and scrolling.
 */
#include "console/screen_ops.h"

#include <string>

#include "console/program_end.h"

namespace giro {

namespace {

constexpr int kPaletteCodes = 64;

std::string callText(const char* name, int a) { return std::string(name) + "(" + std::to_string(a) + ")"; }
std::string callText(const char* name, int a, int b) {
  return std::string(name) + "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

}  // namespace

void setTextMode(Console& con) {
  Screen& s = con.screen;
  s.fg = 7;
  s.bg = 0;
  s.palette = kStandardPalette;
  s.cursorVisible = false;
}

void setPalette(Console& con, int colour, int displayCode) {
  if (colour < 0 || colour > 15 || displayCode < 0 || displayCode >= kPaletteCodes)
    illegalFunctionCall(con, callText("setPalette", colour, displayCode));
  con.screen.palette[colour] = static_cast<std::uint8_t>(displayCode);
}

void clearScreen(Console& con) {
  Screen& s = con.screen;
  s.cells.fill(Cell{' ', static_cast<std::uint8_t>(s.fg), static_cast<std::uint8_t>(s.bg)});
  s.row = 1;
  s.col = 1;
}

void setColor(Console& con, int colour) {
  if (colour < 0 || colour > 15) illegalFunctionCall(con, callText("setColor", colour));
  con.screen.fg = colour;
}

void moveTo(Console& con, int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kCols)
    illegalFunctionCall(con, callText("moveTo", row, col));
  con.screen.row = row;
  con.screen.col = col;
}

void print(Console& con, std::string_view text) {
  Screen& s = con.screen;
  const int room = kCols + 1 - s.col;
  // At column 76 room is 5: five characters stay on the row, six start on the next. Text longer
  // than 80 still wraps inside writeChar.
  if (!text.empty() && static_cast<int>(text.size()) > room && s.col != 1) lineEnd(s);
  writeText(s, text);
}

void printLine(Console& con, std::string_view text) {
  print(con, text);
  // After 80 characters from column 1, col is 81, and this moves down one row, not two.
  lineEnd(con.screen);
}

void tabTo(Console& con, int column) {
  Screen& s = con.screen;
  // Column 80 stays 80, 85 becomes 5, and anything below 1 becomes 1.
  const int target = (column < 1 ? 0 : (column - 1) % kCols) + 1;
  int blanks = target - s.col;
  // From column 10 to 5: next row, then 4 blanks.
  if (target < s.col) {
    lineEnd(s);
    blanks = target - 1;
  }
  writeText(s, std::string(blanks, ' '));
}

}  // namespace giro
