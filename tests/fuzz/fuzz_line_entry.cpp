// Feeds arbitrary bytes to the line conversions and, as keys, to the line
// editor, and checks what must hold for any input: nothing crashes, numbers
// are finite; after every key the edited line holds at most 255 bytes, none
// that a key could not type, and its edit position lies inside it; the
// cursor never leaves rows 1..25 and columns 1..81.
//
// Input: the first two bytes give the row and column where typing starts,
// the third which lines are numbers (bit i for line i, cyclically); the rest
// are lines of keys separated by Enter (byte 13). A NUL byte and the byte
// after it make one extended key.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/keys.h"
#include "console/line_conversion.h"
#include "console/line_editor.h"
#include "console/line_entry.h"
#include "console/screen_ops.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The keys are used up: the run is over.
struct KeysUsedUp {};
// The program asked to end (Ctrl+C while typing).
struct ProgramStopped {};

void checkCursor(const giro::Screen& s) {
  check(s.row >= 1 && s.row <= giro::kRows);
  check(s.col >= 1 && s.col <= giro::kCols + 1);
}

// A host that hands out one key per wait for a key and checks the cursor at every wait.
void attach(giro::Console& con, std::deque<std::string>& keys) {
  con.host.wait = [&keys](giro::Console& c, giro::Wait w) -> int {
    checkCursor(c.screen);
    if (!w.untilKey) return w.milliseconds > 0 ? w.milliseconds : 0;
    if (keys.empty()) throw KeysUsedUp{};
    giro::typeKey(c, std::move(keys.front()));
    keys.pop_front();
    return 0;
  };
  con.host.bell = [](giro::Console&) {};
  con.host.close = [](giro::Console&) {};
  con.host.exit = [](giro::Console&, int) { throw ProgramStopped{}; };
}

// Bytes no key types into a line: those with a role of their own (Ctrl+C,
// Backspace, Enter, ESC), those kept out of typed text, and NUL, which only
// begins the text of a key that produces no character.
bool typable(unsigned char c) {
  constexpr unsigned char kNever[] = {0, 3, 7, 8, 9, 10, 11, 12, 13, 27, 28, 29, 30, 31};
  for (unsigned char never : kNever)
    if (c == never) return false;
  return true;
}

void checkLine(const giro::LineEdit& line) {
  check(line.text.size() <= 255);
  check(line.position <= line.text.size());
  for (char c : line.text) check(typable(static_cast<unsigned char>(c)));
}

// The keys on the bare line, checked after each one; Enter starts a new line.
void editLines(const std::deque<std::string>& keys) {
  giro::LineEdit line;
  for (const std::string& key : keys) {
    const giro::EditOutcome done = giro::editLine(line, key);
    checkLine(line);
    if (done.kind == giro::EditOutcome::Kind::Redraw) check(done.from <= line.text.size());
    if (done.kind == giro::EditOutcome::Kind::Enter) line = giro::LineEdit{};
  }
}

void convertLines(std::string_view data) {
  for (;;) {
    const std::size_t end = data.find('\r');
    const std::string_view line = data.substr(0, end);
    const std::optional<std::string> text = giro::convertText(line);
    if (text) check(text->size() <= line.size());
    const giro::NumberConversion number = giro::convertNumber(line);
    if (number.outcome == giro::NumberConversion::Outcome::Number) check(std::isfinite(number.value));
    if (end == std::string_view::npos) break;
    data.remove_prefix(end + 1);
  }
}

std::deque<std::string> keysOf(std::string_view data) {
  std::deque<std::string> keys;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\0' && i + 1 < data.size())
      keys.push_back(giro::extendedKey(static_cast<std::uint8_t>(data[++i])));
    else
      keys.push_back(giro::charKey(static_cast<std::uint8_t>(data[i])));
  }
  keys.push_back(giro::charKey(giro::kEnter));
  return keys;
}

void typeLines(std::string_view data) {
  if (data.size() < 3) return;
  const int row = 1 + static_cast<std::uint8_t>(data[0]) % giro::kRows;
  const int col = 1 + static_cast<std::uint8_t>(data[1]) % giro::kCols;
  const auto numbers = static_cast<std::uint8_t>(data[2]);
  std::deque<std::string> keys = keysOf(data.substr(3));
  editLines(keys);

  giro::Console con;
  attach(con, keys);
  giro::setTextMode(con);
  giro::clearScreen(con);
  giro::moveTo(con, row, col);
  try {
    for (int line = 0;; ++line) {
      if (numbers >> (line % 8) & 1) {
        check(std::isfinite(giro::inputNumber(con, "    ETA': ")));
      } else {
        check(giro::inputLine(con, "    NOME: ").size() <= giro::kMaxLineLength);
      }
      checkCursor(con.screen);
    }
  } catch (const KeysUsedUp&) {
  } catch (const ProgramStopped&) {
  }
  checkCursor(con.screen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  convertLines(input);
  typeLines(input);
  return 0;
}
