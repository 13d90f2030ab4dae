/*
 * Holds consoleKeyText to tables of Windows console key records, one for records that give a key
 * text and one for those that must give an empty string. The texts have the same form as a
 * terminal's keys: one byte for a character or control key, or a NUL and a second byte for the
 * others. Which field of the record decides depends on the key, so many rows differ from a
 * neighbour in a single field. Each record is converted alone, with nothing carried from one to
 * the next.
 */
#include "console/console_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace giro {
namespace {

using namespace std::string_literals;

// The text is a std::string so that a NUL at its start is kept, and an empty one means that the
// record is no input.
struct Case {
  const char* what;
  ConsoleKeyRecord key;
  std::string text;
};

// Records as the console sends them: {down, virtual key, scan code,
// character, control keys}. Key texts written out as bytes, scan codes as PC
// keyboard charts give them.
constexpr std::uint32_t kShift = 0x10, kLeftCtrl = 0x08, kRightCtrl = 0x04, kLeftAlt = 0x02, kRightAlt = 0x01,
                        kEnhanced = 0x100, kNumLock = 0x20, kCapsLock = 0x80;

// Covers the choice between the record's fields. Escape goes by its virtual key, whatever
// character comes with it: 0x1B, none or a stray bracket. Ctrl with a letter must work without a
// character too, so Ctrl+C then follows from the virtual key 0x43, whose low five bits are 3.
TEST(ConsoleKeys, RecordsGiveTheTerminalsKeyTexts) {
  // Function keys take their second byte from a block for each modifier: F1 to F10 start at 0x3B
  // plain, 0x54 with Shift, 0x5E with Ctrl and 0x68 with Alt, so Alt+F10 is 0x68 + 9 = 0x71. F11
  // and F12 lie apart, in pairs from 0x85, and F11's own scan code 0x57 is not what is returned.
  // With Alt and Shift both held, Alt's block is used. The right Alt acts as Alt when alone, but
  // together with Ctrl it is AltGr and the character counts. The last row is a release that still
  // gives a text, since Alt's release carries the character composed on the keypad.
  const std::vector<Case> cases = {
      {"a letter", {true, 0x41, 0x1E, u'a', 0}, "a"},
      {"a capital", {true, 0x51, 0x10, u'Q', kShift}, "Q"},
      {"a capital by Caps Lock", {true, 0x51, 0x10, u'Q', kCapsLock}, "Q"},
      {"a digit", {true, 0x33, 0x04, u'3', 0}, "3"},
      {"a digit of the keypad", {true, 0x65, 0x4C, u'5', kNumLock}, "5"},
      {"a blank", {true, 0x20, 0x39, u' ', 0}, " "},
      {"e acute", {true, 0xDE, 0x28, u'\u00e9', 0}, "\x82"},
      {"a grave", {true, 0xDE, 0x28, u'\u00e0', 0}, "\x85"},
      {"o grave", {true, 0xC0, 0x27, u'\u00f2', 0}, "\x95"},
      {"i grave", {true, 0xDD, 0x0D, u'\u00ec', 0}, "\x8d"},
      {"pound sign", {true, 0x33, 0x04, u'\u00a3', kShift}, "\x9c"},
      {"Escape", {true, 0x1B, 0x01, 0x1B, 0}, "\x1b"},
      {"Escape with no character", {true, 0x1B, 0x01, 0, 0}, "\x1b"},
      {"Escape with a stray character", {true, 0x1B, 0x01, u'[', 0}, "\x1b"},
      {"Escape with Shift", {true, 0x1B, 0x01, 0x1B, kShift}, "\x1b"},
      {"Enter", {true, 0x0D, 0x1C, u'\r', 0}, "\r"},
      {"Enter of the keypad", {true, 0x0D, 0x1C, u'\r', kEnhanced}, "\r"},
      {"Backspace", {true, 0x08, 0x0E, 0x08, 0}, "\b"},
      {"Tab", {true, 0x09, 0x0F, u'\t', 0}, "\t"},
      {"Ctrl+A", {true, 0x41, 0x1E, 0x01, kLeftCtrl}, "\x01"},
      {"Ctrl+C", {true, 0x43, 0x2E, 0x03, kLeftCtrl}, "\x03"},
      {"Ctrl+C, the right Ctrl", {true, 0x43, 0x2E, 0x03, kRightCtrl}, "\x03"},
      {"Ctrl+Z with Shift", {true, 0x5A, 0x2C, 0x1A, kLeftCtrl | kShift}, "\x1a"},
      {"Ctrl+C on a layout that gives no control character", {true, 0x43, 0x2E, 0, kLeftCtrl}, "\x03"},
      {"F1", {true, 0x70, 0x3B, 0, 0}, "\0\x3b"s},
      {"F10", {true, 0x79, 0x44, 0, 0}, "\0\x44"s},
      {"F11", {true, 0x7A, 0x57, 0, 0}, "\0\x85"s},
      {"F12", {true, 0x7B, 0x58, 0, 0}, "\0\x86"s},
      {"Shift+F1", {true, 0x70, 0x3B, 0, kShift}, "\0\x54"s},
      {"Shift+F10", {true, 0x79, 0x44, 0, kShift}, "\0\x5d"s},
      {"Shift+F11", {true, 0x7A, 0x57, 0, kShift}, "\0\x87"s},
      {"Shift+F12", {true, 0x7B, 0x58, 0, kShift}, "\0\x88"s},
      {"Ctrl+F1", {true, 0x70, 0x3B, 0, kLeftCtrl}, "\0\x5e"s},
      {"Ctrl+F12", {true, 0x7B, 0x58, 0, kRightCtrl}, "\0\x8a"s},
      {"Alt+F1", {true, 0x70, 0x3B, 0, kLeftAlt}, "\0\x68"s},
      {"Alt+F10", {true, 0x79, 0x44, 0, kLeftAlt}, "\0\x71"s},
      {"Alt+F11", {true, 0x7A, 0x57, 0, kLeftAlt | kShift}, "\0\x8b"s},
      {"Up", {true, 0x26, 0x48, 0, kEnhanced}, "\0\x48"s},
      {"Down", {true, 0x28, 0x50, 0, kEnhanced}, "\0\x50"s},
      {"Left", {true, 0x25, 0x4B, 0, kEnhanced}, "\0\x4b"s},
      {"Right", {true, 0x27, 0x4D, 0, kEnhanced}, "\0\x4d"s},
      {"Home", {true, 0x24, 0x47, 0, kEnhanced}, "\0\x47"s},
      {"End", {true, 0x23, 0x4F, 0, kEnhanced}, "\0\x4f"s},
      {"PgUp", {true, 0x21, 0x49, 0, kEnhanced}, "\0\x49"s},
      {"PgDn", {true, 0x22, 0x51, 0, kEnhanced}, "\0\x51"s},
      {"Ins", {true, 0x2D, 0x52, 0, kEnhanced}, "\0\x52"s},
      {"Del", {true, 0x2E, 0x53, 0, kEnhanced}, "\0\x53"s},
      {"Home of the keypad, Num Lock off", {true, 0x24, 0x47, 0, 0}, "\0\x47"s},
      {"Del of the keypad, Num Lock off", {true, 0x2E, 0x53, 0, 0}, "\0\x53"s},
      {"Shift+Left", {true, 0x25, 0x4B, 0, kEnhanced | kShift}, "\0\x4b"s},
      {"Alt+Q", {true, 0x51, 0x10, u'q', kLeftAlt}, "\0\x10"s},
      {"Alt+M", {true, 0x4D, 0x32, 0, kLeftAlt}, "\0\x32"s},
      {"Alt+A, the right Alt on its own", {true, 0x41, 0x1E, u'a', kRightAlt}, "\0\x1e"s},
      {"AltGr (Ctrl and Alt) with a character", {true, 0x51, 0x10, u'@', kLeftCtrl | kRightAlt}, "@"},
      {"AltGr with an accented letter", {true, 0xBA, 0x1A, u'\u00e9', kLeftCtrl | kRightAlt}, "\x82"},
      {"a character typed as Alt and keypad digits, at Alt's release",
       {false, 0x12, 0x38, u'\u00e0', 0},
       "\x85"},
  };
  // Strings are compared with their length, so a lost NUL or a missing second byte fails the row.
  for (const Case& c : cases) EXPECT_EQ(consoleKeyText(c.key), c.text) << c.what;
}

// The counterpart of the table above: releases, modifiers on their own, characters without a byte
// in the page, and keys that have no text.
TEST(ConsoleKeys, RecordsWithoutUseGiveNothing) {
  // Ctrl+Break carries the same character 0x03 as Ctrl+C, so the character is not enough to tell
  // them apart; the virtual key and the scan code differ. Alt's release gives nothing here because
  // its character is 0, unlike the composed one above. A record holds one UTF-16 unit, so half of
  // a surrogate pair names no character. Alt with a digit is dropped although the record carries
  // the character 1. The euro sign typed with AltGr must not fall back to Ctrl+E.
  const std::vector<Case> cases = {
      {"a key's release", {false, 0x41, 0x1E, u'a', 0}, ""},
      {"Escape's release", {false, 0x1B, 0x01, 0x1B, 0}, ""},
      {"Alt's release with no character", {false, 0x12, 0x38, 0, 0}, ""},
      {"Shift alone", {true, 0x10, 0x2A, 0, kShift}, ""},
      {"Ctrl alone", {true, 0x11, 0x1D, 0, kLeftCtrl}, ""},
      {"Alt alone", {true, 0x12, 0x38, 0, kLeftAlt}, ""},
      {"Caps Lock", {true, 0x14, 0x3A, 0, kCapsLock}, ""},
      {"a dead key", {true, 0xDE, 0x28, 0, 0}, ""},
      {"Ctrl+Break: the console's break event, not input",
       {true, 0x03, 0x46, 0x03, kLeftCtrl | kEnhanced},
       ""},
      {"F13, beyond the table", {true, 0x7C, 0x64, 0, 0}, ""},
      {"the Windows key", {true, 0x5B, 0x5B, 0, kEnhanced}, ""},
      {"the euro sign, not in the code page", {true, 0x45, 0x12, u'\u20ac', kLeftCtrl | kRightAlt}, ""},
      {"a character outside the page", {true, 0x41, 0x1E, u'\u00c0', kShift}, ""},
      {"half of a surrogate pair", {true, 0, 0, 0xD83D, 0}, ""},
      {"a control character's glyph", {true, 0, 0, u'\u263a', 0}, ""},
      {"Ctrl with a digit", {true, 0x31, 0x02, 0, kLeftCtrl}, ""},
      {"Alt with a digit", {true, 0x31, 0x02, u'1', kLeftAlt}, ""},
  };
  // The name in the message tells which record gave a text, as the rows are not numbered.
  for (const Case& c : cases) EXPECT_EQ(consoleKeyText(c.key), c.text) << c.what;
}

}  // namespace
}  // namespace giro
