#include "console/terminal_capabilities.h"

#include <algorithm>
#include <array>

namespace giro {
namespace {

constexpr std::array<std::string_view, 2> kTrueColourNames = {"truecolor", "24bit"};

// Types that cannot show 24-bit colour whatever COLORTERM says, by the start
// of their name; vt counts only before a digit (vte is another matter).
constexpr std::array<std::string_view, 3> kNoTrueColourTypes = {"screen", "linux", "ansi"};
constexpr std::string_view kLinuxConsole = "linux";

// Common types, for when the type has no terminfo entry here: by the part of
// the name before the first '-'. Each erases in the current background; all
// but rxvt, whose entry has no ech, have ECH.
constexpr std::array<std::string_view, 12> kCommonFamilies = {"xterm",   "rxvt",  "linux", "putty",
                                                              "konsole", "gnome", "vte",   "alacritty",
                                                              "foot",    "kitty", "st",    "wezterm"};
constexpr std::string_view kFamilyWithoutEch = "rxvt";

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view familyOf(std::string_view term) { return term.substr(0, term.find('-')); }

bool commonFamily(std::string_view term) {
  return std::find(kCommonFamilies.begin(), kCommonFamilies.end(), familyOf(term)) != kCommonFamilies.end();
}

bool cannotShowTrueColour(std::string_view term) {
  for (std::string_view type : kNoTrueColourTypes)
    if (startsWith(term, type)) return true;
  return term.size() > 2 && startsWith(term, "vt") && isDigit(term[2]);
}

}  // namespace

ColourDepth colourDepthFor(std::string_view term, std::string_view colorterm, const TerminfoFacts& facts) {
  if (startsWith(term, kLinuxConsole)) return ColourDepth::LinuxConsole;
  if (facts.directColour) return ColourDepth::TrueColour;
  if (!cannotShowTrueColour(term))
    for (std::string_view name : kTrueColourNames)
      if (name == colorterm) return ColourDepth::TrueColour;
  if (term.find("256color") != std::string_view::npos) return ColourDepth::Cube256;
  return ColourDepth::Ansi16;
}

bool erasesInBackground(std::string_view term, const TerminfoFacts& facts) {
  return facts.found ? facts.backgroundErase : commonFamily(term);
}

bool erasesCharacters(std::string_view term, const TerminfoFacts& facts) {
  return facts.found ? facts.eraseCharacters : commonFamily(term) && familyOf(term) != kFamilyWithoutEch;
}

}  // namespace giro
