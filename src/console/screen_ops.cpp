#include "console/screen_ops.h"

#include <string>

#include "console/keyboard.h"

namespace giro {

namespace {

constexpr int kPaletteCodes = 64;

// A call outside the ranges: the message where the cursor is, a key, the end.
void illegalCall(Console& con, const std::string& where) {
  printLine(con, "Illegal function call in " + where);
  printLine(con, "Hit any key to return to system");
  emptyKeyboard(con);
  waitKey(con);
  endProgram(con, 1);
}

std::string callText(const char* name, int a) { return std::string(name) + "(" + std::to_string(a) + ")"; }
std::string callText(const char* name, int a, int b) {
  return std::string(name) + "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

}  // namespace

void writeText(Console& con, std::string_view text) {
  for (char c : text) writeChar(con.screen, static_cast<std::uint8_t>(c));
}

void setTextMode(Console& con) {
  Screen& s = con.screen;
  s.fg = 7;
  s.bg = 0;
  s.palette = kStandardPalette;
  s.cursorVisible = false;
}

void setPalette(Console& con, int colour, int displayCode) {
  if (colour < 0 || colour > 15 || displayCode < 0 || displayCode >= kPaletteCodes)
    return illegalCall(con, callText("setPalette", colour, displayCode));
  con.screen.palette[colour] = static_cast<std::uint8_t>(displayCode);
}

void clearScreen(Console& con) {
  Screen& s = con.screen;
  s.cells.fill(Cell{' ', static_cast<std::uint8_t>(s.fg), static_cast<std::uint8_t>(s.bg)});
  s.row = 1;
  s.col = 1;
}

void setColor(Console& con, int colour) {
  if (colour < 0 || colour > 15) return illegalCall(con, callText("setColor", colour));
  con.screen.fg = colour;
}

void moveTo(Console& con, int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return illegalCall(con, callText("moveTo", row, col));
  con.screen.row = row;
  con.screen.col = col;
}

void print(Console& con, std::string_view text) {
  Screen& s = con.screen;
  const int room = kCols + 1 - s.col;
  if (!text.empty() && static_cast<int>(text.size()) > room && s.col != 1) lineEnd(s);
  writeText(con, text);
}

void printLine(Console& con, std::string_view text) {
  print(con, text);
  lineEnd(con.screen);
}

void tabTo(Console& con, int column) {
  Screen& s = con.screen;
  const int target = (column < 1 ? 0 : (column - 1) % kCols) + 1;
  int blanks = target - s.col;
  if (target < s.col) {
    lineEnd(s);
    blanks = target - 1;
  }
  writeText(con, std::string(blanks, ' '));
}

void closeConsole(Console& con) {
  con.screen.palette = kStandardPalette;
  con.screen.cursorVisible = true;
  con.host.close(con);
}

}  // namespace giro
