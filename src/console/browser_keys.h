#pragma once
// The keys of a browser page: a KeyboardEvent's key and code with its
// modifiers, turned into the same key texts the terminal's keys give.

#include <string>
#include <string_view>

namespace giro {

struct BrowserKey {
  std::string_view key;   // KeyboardEvent.key, in UTF-8
  std::string_view code;  // KeyboardEvent.code
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool shift = false;
};

// The key text, or the empty text for a key the program has no use for
// (a modifier alone, a dead key, a character outside code page 437, a
// shortcut of the browser with Meta, the keys that paste or copy, which the
// page leaves to the browser).
std::string browserKeyText(const BrowserKey& k);

}  // namespace giro
