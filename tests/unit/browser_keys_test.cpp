/*
 * Holds browserKeyText to two tables of browser key events: those that must give a key text and
 * those that must give an empty one. A text is either one byte, a code page character or a control
 * code, or a NUL followed by a second byte for keys such as arrows, function keys and Alt with a
 * letter. Each row is converted on its own, so rows share no state and their order is free.
 */
#include "console/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace giro {
namespace {

using namespace std::string_literals;

// The key is filled by position: the event's value, the physical key's code, then flags for Ctrl,
// Alt, Meta and Shift. Flags left out of a row count as not pressed, and a new flag put between
// these would shift the rows without a compile error. The text is a std::string because it may
// begin with a NUL.
struct Case {
  const char* what;
  BrowserKey key;
  std::string text;
};

// Key texts written out as bytes, scan codes as PC keyboard charts give them.
TEST(BrowserKeys, EventsGiveTheTerminalsKeyTexts) {
  // The s suffix keeps the leading NUL: as a plain literal, "\0\x3b" would become an empty string.
  // The NUL also tells F11 (0, 0x85) from a grave (0x85). With Ctrl, a letter gives its place in
  // the alphabet, C being 0x03, and the Cyrillic row shows that the place comes from the code KeyC
  // when the value is no Latin letter. Ctrl and Alt together with a character give that character,
  // not Ctrl+Q or Alt+Q.
  const std::vector<Case> cases = {
      {"a letter", {"a", "KeyA"}, "a"},
      {"a capital", {"Q", "KeyQ"}, "Q"},
      {"a digit", {"3", "Digit3"}, "3"},
      {"a digit of the keypad", {"5", "Numpad5"}, "5"},
      {"a blank", {" ", "Space"}, " "},
      {"punctuation", {"'", "Quote"}, "'"},
      {"e acute", {"\xc3\xa9", "Quote"}, "\x82"},
      {"a grave", {"\xc3\xa0", "Quote"}, "\x85"},
      {"o grave", {"\xc3\xb2", "Semicolon"}, "\x95"},
      {"i grave", {"\xc3\xac", "Equal"}, "\x8d"},
      {"pound sign", {"\xc2\xa3", "Digit3"}, "\x9c"},
      {"Escape", {"Escape", "Escape"}, "\x1b"},
      {"Escape, the old name", {"Esc", "Escape"}, "\x1b"},
      {"Enter", {"Enter", "Enter"}, "\r"},
      {"Enter of the keypad", {"Enter", "NumpadEnter"}, "\r"},
      {"Backspace", {"Backspace", "Backspace"}, "\b"},
      {"Tab", {"Tab", "Tab"}, "\t"},
      {"Ctrl+A", {"a", "KeyA", true}, "\x01"},
      {"Ctrl+C", {"c", "KeyC", true}, "\x03"},
      {"Ctrl+Z with Shift", {"Z", "KeyZ", true}, "\x1a"},
      {"Ctrl+letter on a Cyrillic layout", {"\xd1\x81", "KeyC", true}, "\x03"},
      {"F1", {"F1", "F1"}, "\0\x3b"s},
      {"F10", {"F10", "F10"}, "\0\x44"s},
      {"F11", {"F11", "F11"}, "\0\x85"s},
      {"F12", {"F12", "F12"}, "\0\x86"s},
      {"Up", {"ArrowUp", "ArrowUp"}, "\0\x48"s},
      {"Down", {"ArrowDown", "ArrowDown"}, "\0\x50"s},
      {"Left", {"ArrowLeft", "ArrowLeft"}, "\0\x4b"s},
      {"Right", {"ArrowRight", "ArrowRight"}, "\0\x4d"s},
      {"Home", {"Home", "Home"}, "\0\x47"s},
      {"End", {"End", "End"}, "\0\x4f"s},
      {"PgUp", {"PageUp", "PageUp"}, "\0\x49"s},
      {"PgDn", {"PageDown", "PageDown"}, "\0\x51"s},
      {"Ins", {"Insert", "Insert"}, "\0\x52"s},
      {"Ctrl+Shift+Insert, no clipboard's key", {"Insert", "Insert", true, false, false, true}, "\0\x52"s},
      {"Ctrl+B, beside the paste's V", {"b", "KeyB", true}, "\x02"},
      {"Alt+V", {"v", "KeyV", false, true}, "\0\x2f"s},
      {"a capital V with Shift", {"V", "KeyV", false, false, false, true}, "V"},
      {"Del", {"Delete", "Delete"}, "\0\x53"s},
      {"Alt+Q", {"q", "KeyQ", false, true}, "\0\x10"s},
      {"Alt+M", {"m", "KeyM", false, true}, "\0\x32"s},
      {"AltGr (Ctrl and Alt) with a character", {"@", "KeyQ", true, true}, "@"},
  };
  // Comparing std::string objects checks the length and the bytes after a NUL as well. A failing
  // row prints its name and the loop goes on to the next.
  for (const Case& c : cases) EXPECT_EQ(browserKeyText(c.key), c.text) << c.what;
}

// An empty text covers two situations: the event stands for no character of the page and no known
// key, or the browser has to keep it for a copy, a paste or a shortcut of its own.
TEST(BrowserKeys, KeysWithoutUseGiveNothing) {
  // Decoded without a check for overlong forms, C1 81 would give 0x41, a capital A. The smiley is
  // the page's picture for byte 1, so mapping it would look like Ctrl+A. The letter e with a
  // combining accent is not joined into 0x82. The paste rows with V must hold for either case of
  // the letter and for a Cyrillic value, where just the code KeyV names the key.
  const std::vector<Case> cases = {
      {"Shift alone", {"Shift", "ShiftLeft"}, ""},
      {"Control alone", {"Control", "ControlLeft", true}, ""},
      {"a dead key", {"Dead", "BracketLeft"}, ""},
      {"an unidentified key", {"Unidentified", ""}, ""},
      {"CapsLock", {"CapsLock", "CapsLock"}, ""},
      {"F13, beyond the table", {"F13", "F13"}, ""},
      {"the euro sign, not in the code page", {"\xe2\x82\xac", "KeyE", true, true}, ""},
      {"a character outside the page", {"\xc3\x80", "KeyA"}, ""},
      {"an emoji", {"\xf0\x9f\x98\x80", ""}, ""},
      {"a cluster of two characters", {"e\xcc\x81", "KeyE"}, ""},
      {"bytes that are no UTF-8", {"\xc3", "KeyA"}, ""},
      {"an overlong encoding of A", {"\xc1\x81", "KeyA"}, ""},
      {"a control character's glyph", {"\xe2\x98\xba", ""}, ""},
      {"Ctrl with a digit", {"1", "Digit1", true}, ""},
      {"Meta with a letter: the browser's shortcut", {"c", "KeyC", false, false, true}, ""},
      {"Ctrl+V: a paste", {"v", "KeyV", true}, ""},
      {"Ctrl+Shift+V: a paste as plain text", {"V", "KeyV", true, false, false, true}, ""},
      {"Ctrl+V on a Cyrillic layout", {"\xd0\xbc", "KeyV", true}, ""},
      {"Shift+Insert: a paste", {"Insert", "Insert", false, false, false, true}, ""},
      {"Ctrl+Insert: a copy", {"Insert", "Insert", true}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(browserKeyText(c.key), c.text) << c.what;
}

}  // namespace
}  // namespace giro
