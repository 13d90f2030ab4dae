#pragma once
// The line being typed, as a plain record, and what each key does to it.
// Pure: showing the line is the line entry's business (line_entry.h).

#include <cstddef>
#include <string>

namespace giro {

inline constexpr std::size_t kMaxLineLength = 255;

struct LineEdit {
  std::string text;
  std::size_t position = 0;  // 0..text.size()
  bool inserting = false;    // off: a typed character replaces the one at the position
};

// What a key did, for the echo to show.
struct EditOutcome {
  enum class Kind {
    Nothing,
    Moved,    // only the edit position or the insert switch changed
    Redraw,   // the text changed from `from` on; `erased` places after it are now empty
    Refused,  // the key has no role here, or the line is full: a beep
    Enter,
    Break,  // Ctrl+C or Ctrl+Break
  };
  Kind kind = Kind::Nothing;
  std::size_t from = 0;
  std::size_t erased = 0;
};

// Applies one key text (pollKey's form) to the line.
EditOutcome editLine(LineEdit& line, const std::string& key);

}  // namespace giro
