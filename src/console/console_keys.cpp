#include "console/console_keys.h"

#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/keys.h"

namespace giro {

namespace {

constexpr std::uint16_t kVkCancel = 0x03;  // Ctrl+Break
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kVkAlt = 0x12;
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF12 = 0x7B;

struct VirtualScan {
  std::uint16_t virtualKey;
  Scan scan;
};

// The cursor block and the keypad without Num Lock give the same virtual keys.
// clang-format off
constexpr std::array kEditingKeys = {
  VirtualScan{0x21, Scan::PgUp}, VirtualScan{0x22, Scan::PgDn},
  VirtualScan{0x23, Scan::End},  VirtualScan{0x24, Scan::Home},
  VirtualScan{0x25, Scan::Left}, VirtualScan{0x26, Scan::Up},
  VirtualScan{0x27, Scan::Right}, VirtualScan{0x28, Scan::Down},
  VirtualScan{0x2D, Scan::Ins},  VirtualScan{0x2E, Scan::Del},
};

// The PC's scan codes of F1..F10 and F11, F12: plain, with Shift, with Ctrl,
// with Alt.
constexpr std::array<std::array<std::uint8_t, 2>, 4> kFunctionKeyBases = {{
  {59, 133}, {84, 135}, {94, 137}, {104, 139},
}};
// clang-format on

bool ctrlDown(std::uint32_t state) { return (state & (kLeftCtrlPressed | kRightCtrlPressed)) != 0; }
bool altDown(std::uint32_t state) { return (state & (kLeftAltPressed | kRightAltPressed)) != 0; }

std::string functionKey(std::uint16_t vk, std::uint32_t state) {
  const int n = vk - kVkF1;  // 0..11
  int form = 0;
  if (altDown(state))
    form = 3;
  else if (ctrlDown(state))
    form = 2;
  else if ((state & kShiftPressed) != 0)
    form = 1;
  const auto& bases = kFunctionKeyBases[static_cast<std::size_t>(form)];
  return extendedKey(static_cast<std::uint8_t>(n < 10 ? bases[0] + n : bases[1] + (n - 10)));
}

std::optional<char> letterOf(std::uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<char>(vk);
  return std::nullopt;
}

std::string characterKey(char16_t c) {
  // Enter, Backspace, Tab and Ctrl with a letter give their control characters.
  if (c < 0x20) return charKey(static_cast<std::uint8_t>(c));
  // A lone half of a surrogate pair is no character of the code page.
  if (c >= 0xD800 && c <= 0xDFFF) return {};
  if (const std::optional<std::uint8_t> byte = cp437FromUnicode(c)) return charKey(*byte);
  return {};
}

}  // namespace

std::string consoleKeyText(const ConsoleKeyRecord& k) {
  // A character typed as Alt and keypad digits comes with Alt's release.
  if (!k.keyDown) return k.virtualKey == kVkAlt && k.character != 0 ? characterKey(k.character) : "";
  if (k.virtualKey == kVkCancel) return {};
  if (k.virtualKey == kVkEscape) return charKey(kEsc);
  if (k.virtualKey >= kVkF1 && k.virtualKey <= kVkF12) return functionKey(k.virtualKey, k.controlKeys);
  for (const VirtualScan& key : kEditingKeys)
    if (k.virtualKey == key.virtualKey) return extendedKey(key.scan);

  const bool ctrl = ctrlDown(k.controlKeys), alt = altDown(k.controlKeys);
  // Ctrl and Alt together are AltGr: the character it typed.
  if (alt && !ctrl) {
    const std::optional<char> letter = letterOf(k.virtualKey);
    return letter ? altLetterKey(*letter) : "";
  }
  if (ctrl && !alt && k.character == 0) {
    // Ctrl with a letter on a layout whose letters the console gives no
    // control character for.
    const std::optional<char> letter = letterOf(k.virtualKey);
    return letter ? charKey(static_cast<std::uint8_t>(*letter - 'A' + 1)) : "";
  }
  if (k.character == 0) return {};
  return characterKey(k.character);
}

}  // namespace giro
