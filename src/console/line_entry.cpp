#include "console/line_entry.h"

#include <array>
#include <string>

#include "console/keyboard.h"
#include "console/keys.h"
#include "console/line_conversion.h"
#include "console/program_end.h"

namespace giro {

namespace {

// Bytes that never enter a typed text.
constexpr std::array<bool, 32> kKeptOut = [] {
  std::array<bool, 32> out{};
  for (int b : {7, 9, 10, 11, 12, 13, 28, 29, 30, 31}) out[b] = true;
  return out;
}();

// The line as typed, and where it stands on the screen. The start moves up
// when the echo scrolls the text area.
struct Editor {
  std::string text;
  std::size_t position = 0;
  bool inserting = false;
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
  if (i < e.text.size()) return cellOf(e, i, con.screen.row, con.screen.col);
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
  for (std::size_t i = from; i < e.text.size(); ++i) echo(con, e, static_cast<std::uint8_t>(e.text[i]));
  for (std::size_t i = 0; i < erased; ++i) echo(con, e, ' ');
  placeCursor(con, e, e.position);
}

void typeCharacter(Console& con, Editor& e, std::uint8_t c) {
  const bool grows = e.inserting || e.position == e.text.size();
  if (grows && e.text.size() >= kMaxLineLength) return beep(con);
  if (grows)
    e.text.insert(e.position, 1, static_cast<char>(c));
  else
    e.text[e.position] = static_cast<char>(c);
  ++e.position;
  redrawFrom(con, e, e.position - 1, 0);
}

void erase(Console& con, Editor& e, std::size_t at, std::size_t count) {
  e.text.erase(at, count);
  redrawFrom(con, e, at, count);
}

// Ctrl+C while typing: "*Break*", a key, and the program ends.
[[noreturn]] void breakEntry(Console& con, Editor& e) {
  placeCursor(con, e, e.text.size());
  emptyKeyboard(con);
  writeText(con.screen, "*Break*");
  con.screen.cursorVisible = false;
  lineEnd(con.screen);
  writeText(con.screen, "Hit any key to return to system");
  lineEnd(con.screen);
  emptyKeyboard(con);
  waitKey(con);
  endProgram(con, 0);
}

// The editing keys that produce no character.
void editingKey(Console& con, Editor& e, const std::string& key) {
  if (isKey(key, Scan::Left)) {
    if (e.position > 0) --e.position;
  } else if (isKey(key, Scan::Right)) {
    if (e.position == e.text.size()) return typeCharacter(con, e, ' ');
    ++e.position;
  } else if (isKey(key, Scan::Home)) {
    e.position = 0;
  } else if (isKey(key, Scan::End)) {
    e.position = e.text.size();
  } else if (isKey(key, Scan::Ins)) {
    e.inserting = !e.inserting;
  } else if (isKey(key, Scan::Del)) {
    if (e.position < e.text.size()) erase(con, e, e.position, 1);
  } else {
    return beep(con);
  }
  placeCursor(con, e, e.position);
}

// Shows the cursor, reads one edited line, hides the cursor and ends the
// line from the row where the cursor stood at Enter.
std::string editLine(Console& con) {
  Editor e;
  e.startRow = con.screen.row;
  e.startCol = con.screen.col;
  con.screen.cursorVisible = true;
  for (;;) {
    const std::string key = waitKey(con);
    if (isExtended(key)) {
      editingKey(con, e, key);
      continue;
    }
    const auto c = static_cast<std::uint8_t>(key[0]);
    if (c == kEnter) break;
    if (c == kCtrlC) breakEntry(con, e);
    if (c == kBackspace) {
      if (e.position > 0) {
        --e.position;
        erase(con, e, e.position, 1);
      }
    } else if (c == kEsc) {
      const std::size_t length = e.text.size();
      e.text.clear();
      e.position = 0;
      redrawFrom(con, e, 0, length);
    } else if (c < kKeptOut.size() && kKeptOut[c]) {
      beep(con);
    } else {
      typeCharacter(con, e, c);
    }
  }
  con.screen.cursorVisible = false;
  lineEnd(con.screen);
  return e.text;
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
    if (auto text = convertText(editLine(con))) return *text;
    redoFromStart(con);
  }
}

double inputNumber(Console& con, std::string_view prompt) {
  for (;;) {
    writeText(con.screen, prompt);
    const NumberConversion number = convertNumber(editLine(con));
    if (number.outcome == NumberConversion::Outcome::Number) return number.value;
    if (number.outcome == NumberConversion::Outcome::Overflow) {
      writeText(con.screen, "Overflow");
      lineEnd(con.screen);
    }
    redoFromStart(con);
  }
}

}  // namespace giro
