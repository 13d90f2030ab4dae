#pragma once
// The keys of the Windows console: a key event record (virtual-key code,
// scan code, character, control-key state) turned into the same key texts
// the terminal's keys give. The values are the console's own.

#include <cstdint>
#include <string>

namespace giro {

// dwControlKeyState bits.
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;

struct ConsoleKeyRecord {
  bool keyDown = true;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t character = 0;  // uChar.UnicodeChar: one UTF-16 unit
  std::uint32_t controlKeys = 0;
};

// The key text, or the empty text for a record the program has no use for
// (a release, a modifier alone, a dead key, a character outside code page
// 437). Ctrl+Break gives nothing here: the console sends it as its break
// event, never as input.
std::string consoleKeyText(const ConsoleKeyRecord& k);

}  // namespace giro
