#include "console/line_entry.h"

#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/line_conversion.h"
#include "console/line_editor.h"
#include "console/program_end.h"

namespace giro {

namespace {

// The line as typed, and where it stands on the screen. The start moves up
// when the echo scrolls the text area.
struct Editor {
  LineEdit line;
  int startRow = 1;
  int startCol = 1;  // 81 when the prompt left a pending wrap
};

// Where character i of the text stands, or would be written.
void cellOf(const Editor& e, std::size_t i, int& row, int& col) {
  const long offset = e.startCol - 1 + static_cast<long>(i);
  row = e.startRow + static_cast<int>(offset / kCols);
  col = static_cast<int>(offset % kCols) + 1;
}

// The cursor that writes character i next: just after character i - 1, so
// that a character in column 80 leaves the pending wrap and the core rule
// scrolls when the row below does not exist yet.
void placeWriter(Console& con, const Editor& e, std::size_t i) {
  Screen& s = con.screen;
  if (i == 0) {
    s.row = e.startRow;
    s.col = e.startCol;
    return;
  }
  cellOf(e, i - 1, s.row, s.col);
  ++s.col;
}

// The cursor at edit position i stands on character i itself, which is on
// the screen already; at the end of the text it is the writer's.
void placeCursor(Console& con, const Editor& e, std::size_t i) {
  if (i < e.line.text.size()) return cellOf(e, i, con.screen.row, con.screen.col);
  placeWriter(con, e, i);
}

void echo(Console& con, Editor& e, std::uint8_t c) {
  Screen& s = con.screen;
  if (s.col > kCols && s.row >= kTextAreaRows) --e.startRow;  // this character scrolls the text area
  writeChar(s, c);
}

// Redraws the text from character `from` and blanks `erased` places after it.
void redrawFrom(Console& con, Editor& e, std::size_t from, std::size_t erased) {
  placeWriter(con, e, from);
  const std::string& text = e.line.text;
  for (std::size_t i = from; i < text.size(); ++i) echo(con, e, static_cast<std::uint8_t>(text[i]));
  for (std::size_t i = 0; i < erased; ++i) echo(con, e, ' ');
  placeCursor(con, e, e.line.position);
}

// Ctrl+C or Ctrl+Break while typing: "*Break*", a key, and the program ends.
[[noreturn]] void breakEntry(Console& con, Editor& e) {
  placeCursor(con, e, e.line.text.size());
  emptyKeyboard(con);
  writeText(con.screen, "*Break*");
  con.screen.cursorVisible = false;
  lineEnd(con.screen);
  endAfterKey(con, 0);
}

// Shows the cursor, reads one edited line, hides the cursor and ends the
// line from the row where the cursor stood at Enter.
std::string readLine(Console& con) {
  Editor e;
  e.startRow = con.screen.row;
  e.startCol = con.screen.col;
  con.screen.cursorVisible = true;
  using Kind = EditOutcome::Kind;
  for (;;) {
    const EditOutcome done = editLine(e.line, waitTypedKey(con));
    if (done.kind == Kind::Enter) break;
    if (done.kind == Kind::Break) breakEntry(con, e);
    if (done.kind == Kind::Refused) beep(con);
    if (done.kind == Kind::Redraw) redrawFrom(con, e, done.from, done.erased);
    if (done.kind == Kind::Moved) placeCursor(con, e, e.line.position);
  }
  con.screen.cursorVisible = false;
  lineEnd(con.screen);
  return e.line.text;
}

void redoFromStart(Console& con) {
  lineEnd(con.screen);
  writeText(con.screen, "Redo from start");
  lineEnd(con.screen);
}

}  // namespace

std::string inputLine(Console& con, std::string_view prompt) {
  for (;;) {
    writeText(con.screen, prompt);
    if (auto text = convertText(readLine(con))) return *text;
    redoFromStart(con);
  }
}

double inputNumber(Console& con, std::string_view prompt) {
  for (;;) {
    writeText(con.screen, prompt);
    const NumberConversion number = convertNumber(readLine(con));
    if (number.outcome == NumberConversion::Outcome::Number) return number.value;
    if (number.outcome == NumberConversion::Outcome::Overflow) {
      writeText(con.screen, "Overflow");
      lineEnd(con.screen);
    }
    redoFromStart(con);
  }
}

}  // namespace giro
