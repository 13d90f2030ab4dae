#include "console/colour.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "console/decimal.h"

namespace giro {
namespace {

struct CodeBit {
  int bit;
  int amount;
  std::uint8_t Rgb::*channel;
};
constexpr std::array<CodeBit, 6> kCodeBits = {{
    {0, 170, &Rgb::b},
    {1, 170, &Rgb::g},
    {2, 170, &Rgb::r},
    {3, 85, &Rgb::b},
    {4, 85, &Rgb::g},
    {5, 85, &Rgb::r},
}};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeFirst = 16;
constexpr int kGreyFirst = 232;
constexpr int kGreySteps = 24;

constexpr std::array<Rgb, 16> kAnsiVga = {{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

struct AnsiCodes {
  int normal;            // SGR code of colour 0; colours 1..7 follow
  int bright;            // SGR code of colour 8; colours 9..15 follow
  const char* extended;  // the 38/48 prefix of the 256 and 24-bit forms
};
constexpr AnsiCodes kForeground = {30, 90, "38"};
constexpr AnsiCodes kBackground = {40, 100, "48"};

constexpr std::array<std::string_view, 2> kTrueColourNames = {"truecolor", "24bit"};

// Types that cannot show 24-bit colour whatever COLORTERM says, by the start
// of their name; vt counts only before a digit (vte is another matter).
constexpr std::array<std::string_view, 3> kNoTrueColourTypes = {"screen", "linux", "ansi"};
constexpr std::string_view kLinuxConsole = "linux";

// Common types, for when the type has no terminfo entry here: by the part of
// the name before the first '-'. Each erases in the current background; all
// but the first rxvt, whose entry has no ech, have ECH.
constexpr std::array<std::string_view, 12> kCommonFamilies = {"xterm",   "rxvt",  "linux", "putty",
                                                              "konsole", "gnome", "vte",   "alacritty",
                                                              "foot",    "kitty", "st",    "wezterm"};

// Linux console: the intensity said with every foreground.
constexpr std::string_view kIntensityOn = "1;";
constexpr std::string_view kIntensityOff = "22;";
constexpr std::string_view kOwnForeground = "39";
constexpr std::string_view kOwnBackground = "49";

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

int nearestLevel(int value) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kCubeLevels.size()); ++i)
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  return best;
}

std::uint8_t greyValue(int step) { return static_cast<std::uint8_t>(8 + 10 * step); }

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

constexpr std::string_view kFamilyWithoutEch = "rxvt";

std::string_view familyOf(std::string_view term) { return term.substr(0, term.find('-')); }

bool commonFamily(std::string_view term) {
  return std::find(kCommonFamilies.begin(), kCommonFamilies.end(), familyOf(term)) != kCommonFamilies.end();
}

bool cannotShowTrueColour(std::string_view term) {
  for (std::string_view type : kNoTrueColourTypes)
    if (startsWith(term, type)) return true;
  return term.size() > 2 && startsWith(term, "vt") && std::isdigit(static_cast<unsigned char>(term[2]));
}

int nearestAnsi8(Rgb c) {
  int best = 0;
  for (int i = 1; i < 8; ++i)
    if (distance(c, kAnsiVga[i]) < distance(c, kAnsiVga[best])) best = i;
  return best;
}

std::string sgrFor(Rgb c, ColourDepth depth, const AnsiCodes& codes) {
  std::string sgr;
  switch (depth) {
    case ColourDepth::LinuxConsole:
      if (codes.normal == kBackground.normal) {
        appendNumber(sgr, codes.normal + nearestAnsi8(c));
      } else {
        const int index = nearestAnsi16(c);
        sgr = index < 8 ? kIntensityOff : kIntensityOn;
        appendNumber(sgr, codes.normal + index % 8);
      }
      return sgr;
    case ColourDepth::TrueColour:
      sgr = codes.extended;
      sgr += ";2;";
      appendNumber(sgr, c.r);
      sgr += ';';
      appendNumber(sgr, c.g);
      sgr += ';';
      appendNumber(sgr, c.b);
      return sgr;
    case ColourDepth::Cube256:
      sgr = codes.extended;
      sgr += ";5;";
      appendNumber(sgr, nearestCube256(c));
      return sgr;
    case ColourDepth::Ansi16:
      break;
  }
  const int index = nearestAnsi16(c);
  appendNumber(sgr, index < 8 ? codes.normal + index : codes.bright + index - 8);
  return sgr;
}

}  // namespace

Rgb displayColour(std::uint8_t code) {
  Rgb c{0, 0, 0};
  for (const CodeBit& bit : kCodeBits)
    if (code & (1 << bit.bit)) c.*bit.channel = static_cast<std::uint8_t>(c.*bit.channel + bit.amount);
  return c;
}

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

int nearestCube256(Rgb c) {
  int r = nearestLevel(c.r), g = nearestLevel(c.g), b = nearestLevel(c.b);
  const int cube = kCubeFirst + 36 * r + 6 * g + b;
  // The distance to the grey v is 3 (v - m)^2 and a constant, m the mean of
  // the channels: the nearest grey is the one nearest m, the darker of two
  // as near. With v = 8 + 10 step, that is the step nearest (sum - 24) / 30.
  const int beyondHalf = c.r + c.g + c.b - 39;
  const int step = beyondHalf <= 0 ? 0 : std::min((beyondHalf + 29) / 30, kGreySteps - 1);
  const int grey = kGreyFirst + step;
  return distance(c, cube256Colour(grey)) < distance(c, cube256Colour(cube)) ? grey : cube;
}

Rgb cube256Colour(int index) {
  if (index >= kGreyFirst) {
    std::uint8_t v = greyValue(index - kGreyFirst);
    return {v, v, v};
  }
  int i = index - kCubeFirst;
  auto level = [](int l) { return static_cast<std::uint8_t>(kCubeLevels[l]); };
  return {level(i / 36), level(i / 6 % 6), level(i % 6)};
}

int nearestAnsi16(Rgb c) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kAnsiVga.size()); ++i)
    if (distance(c, kAnsiVga[i]) < distance(c, kAnsiVga[best])) best = i;
  return best;
}

std::string foregroundSgr(Rgb c, ColourDepth depth) { return sgrFor(c, depth, kForeground); }
std::string backgroundSgr(Rgb c, ColourDepth depth) { return sgrFor(c, depth, kBackground); }

PenTable penTable(ColourDepth depth) {
  PenTable t;
  for (int code = 0; code < kOwnColour; ++code) {
    const Rgb c = displayColour(static_cast<std::uint8_t>(code));
    t.fg[code] = foregroundSgr(c, depth);
    t.bg[code] = backgroundSgr(c, depth);
  }
  const ColourDepth themed = depth == ColourDepth::LinuxConsole ? depth : ColourDepth::Ansi16;
  for (std::size_t i = 0; i < kAnsiVga.size(); ++i) {
    t.fg[kThemeColours + i] = foregroundSgr(kAnsiVga[i], themed);
    t.bg[kThemeColours + i] = backgroundSgr(kAnsiVga[i], themed);
  }
  // Where a standard colour already goes as the theme's, it stays its code,
  // so that the last screen need not draw it again.
  for (int code = 0; code < kOwnColour; ++code) {
    t.themed[code] = static_cast<std::uint8_t>(code);
    const auto standard =
        std::find(kAnsiVga.begin(), kAnsiVga.end(), displayColour(static_cast<std::uint8_t>(code)));
    if (standard == kAnsiVga.end()) continue;
    const std::size_t theme = kThemeColours + static_cast<std::size_t>(standard - kAnsiVga.begin());
    if (t.fg[theme] != t.fg[code] || t.bg[theme] != t.bg[code])
      t.themed[code] = static_cast<std::uint8_t>(theme);
  }
  t.fg[kOwnColour] =
      std::string(depth == ColourDepth::LinuxConsole ? kIntensityOff : "") + std::string(kOwnForeground);
  t.bg[kOwnColour] = kOwnBackground;
  return t;
}

}  // namespace giro
