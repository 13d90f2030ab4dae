#pragma once
// Key texts: what pollKey hands out. One byte for a key that produces a
// character (code page 437; ESC 27, Enter 13, Backspace 8, Tab 9, Ctrl+letter
// 1..26), or the byte 0 followed by the PC scan code for a key that produces
// none.

#include <cstdint>
#include <string>

namespace giro {

enum class Scan : std::uint8_t {
  F1 = 59,
  F2 = 60,
  F3 = 61,
  F4 = 62,
  F5 = 63,
  F6 = 64,
  F7 = 65,
  F8 = 66,
  F9 = 67,
  F10 = 68,
  F11 = 133,
  F12 = 134,
  Home = 71,
  Up = 72,
  PgUp = 73,
  Left = 75,
  Right = 77,
  End = 79,
  Down = 80,
  PgDn = 81,
  Ins = 82,
  Del = 83,
};

inline std::string extendedKey(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
inline std::string extendedKey(Scan scan) { return extendedKey(static_cast<std::uint8_t>(scan)); }
inline std::string charKey(std::uint8_t c) { return std::string(1, static_cast<char>(c)); }

// Alt with a letter: the PC scan code of the letter's key, A to Z.
inline std::string altLetterKey(char letter) {
  // clang-format off
  constexpr std::uint8_t kLetterScans[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
  };
  // clang-format on
  const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  return extendedKey(kLetterScans[upper - 'A']);
}

// Ctrl+Break, as the PC's keyboard buffer held it: the byte 0 and scan code
// 0. Only a line entry sees it; pollKey drops it.
inline std::string breakKey() { return extendedKey(std::uint8_t{0}); }

inline bool isExtended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }
inline bool isKey(const std::string& key, Scan scan) { return key == extendedKey(scan); }

inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kCtrlC = 3;

}  // namespace giro
