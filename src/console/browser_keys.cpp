#include "console/browser_keys.h"

#include <array>
#include <cstdint>
#include <optional>

#include "console/cp437.h"
#include "console/keys.h"

namespace giro {

namespace {

struct NamedKey {
  std::string_view name;
  std::string_view text;
};

// clang-format off
constexpr std::array kNamedKeys = {
  NamedKey{"Escape", "\x1b"}, NamedKey{"Esc", "\x1b"}, NamedKey{"Enter", "\r"},
  NamedKey{"Backspace", "\b"}, NamedKey{"Tab", "\t"},
};

struct NamedScan {
  std::string_view name;
  Scan scan;
};
constexpr std::array kNamedScans = {
  NamedScan{"F1", Scan::F1},   NamedScan{"F2", Scan::F2},   NamedScan{"F3", Scan::F3},
  NamedScan{"F4", Scan::F4},   NamedScan{"F5", Scan::F5},   NamedScan{"F6", Scan::F6},
  NamedScan{"F7", Scan::F7},   NamedScan{"F8", Scan::F8},   NamedScan{"F9", Scan::F9},
  NamedScan{"F10", Scan::F10}, NamedScan{"F11", Scan::F11}, NamedScan{"F12", Scan::F12},
  NamedScan{"ArrowUp", Scan::Up},     NamedScan{"ArrowDown", Scan::Down},
  NamedScan{"ArrowLeft", Scan::Left}, NamedScan{"ArrowRight", Scan::Right},
  NamedScan{"Up", Scan::Up},          NamedScan{"Down", Scan::Down},
  NamedScan{"Left", Scan::Left},      NamedScan{"Right", Scan::Right},
  NamedScan{"Home", Scan::Home},      NamedScan{"End", Scan::End},
  NamedScan{"PageUp", Scan::PgUp},    NamedScan{"PageDown", Scan::PgDn},
  NamedScan{"Insert", Scan::Ins},     NamedScan{"Delete", Scan::Del},
  NamedScan{"Del", Scan::Del},
};
// clang-format on

// The one character the text holds, or nothing for an empty text, a longer
// one ("Shift", "Dead", a cluster) or bytes that are no UTF-8.
std::optional<char32_t> soleCharacter(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return s.size() == 1 ? std::optional<char32_t>(lead) : std::nullopt;
  if (s.size() != utf8Length(lead)) return std::nullopt;
  for (char b : s.substr(1))
    if ((static_cast<unsigned char>(b) & 0xC0) != 0x80) return std::nullopt;
  return decodeUtf8(s);
}

// The letter of a key: by its code ("KeyA") where the layout is not Latin,
// else by the character.
std::optional<char> letterOf(const BrowserKey& k, std::optional<char32_t> ch) {
  if (k.code.size() == 4 && k.code.substr(0, 3) == "Key" && k.code[3] >= 'A' && k.code[3] <= 'Z')
    return k.code[3];
  if (ch && *ch >= 'a' && *ch <= 'z') return static_cast<char>(*ch - 'a' + 'A');
  if (ch && *ch >= 'A' && *ch <= 'Z') return static_cast<char>(*ch);
  return std::nullopt;
}

// Ctrl+V and Shift+Insert paste, Ctrl+Insert copies, as everywhere on a
// desktop: the browser's, so that a paste arrives as text to be typed.
bool clipboardKey(const BrowserKey& k) {
  if (k.key == "Insert") return k.shift != k.ctrl;
  return k.ctrl && !k.alt && k.code == "KeyV";
}

}  // namespace

std::string browserKeyText(const BrowserKey& k) {
  if (k.meta || clipboardKey(k)) return {};
  for (const NamedKey& named : kNamedKeys)
    if (k.key == named.name) return std::string(named.text);
  for (const NamedScan& named : kNamedScans)
    if (k.key == named.name) return extendedKey(named.scan);

  const std::optional<char32_t> ch = soleCharacter(k.key);
  // Ctrl and Alt together are AltGr on many systems: the character it typed.
  if (k.ctrl != k.alt) {
    const std::optional<char> letter = letterOf(k, ch);
    if (!letter) return {};
    return k.ctrl ? charKey(static_cast<std::uint8_t>(*letter - 'A' + 1)) : altLetterKey(*letter);
  }
  if (!ch) return {};
  if (const std::optional<std::uint8_t> byte = cp437FromUnicode(*ch)) return charKey(*byte);
  return {};
}

}  // namespace giro
