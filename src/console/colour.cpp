/*
 * Turns the 64 display colour codes into RGB values, and RGB values into the SGR parameters that a
 * terminal of a given depth takes. colourSgr either writes the channels exactly or looks for the
 * nearest palette entry by squared RGB distance, and sgrFor joins its two parts into one list.
 * penTable runs colourSgr over the display codes and the 16 theme colours, so that a pen number
 * alone finds its parameters. The tables here are constant and nothing is kept between calls.
 */
#include "console/colour.h"

#include <algorithm>
#include <array>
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
// Each set bit adds its amount to one channel. Code 20 has bits 2 and 4, so it gives red 170 and
// green 85. Both bits of a channel make 170 + 85 = 255, which still fits the byte.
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

// The position is the ANSI number, which colourSgr adds to an SGR base, so the order must stay.
// Red is 1 and blue 4 here, while in a display code blue is the lowest bit.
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

// Linux console: the intensity said with every foreground.
constexpr std::string_view kIntensityOn = "1";
constexpr std::string_view kIntensityOff = "22";
constexpr std::string_view kOwnForeground = "39";
constexpr std::string_view kOwnBackground = "49";

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Returns an index into kCubeLevels, not the level. A tie keeps the darker level: 115 is 20 away
// from both 95 and 135 and gives index 1.
int nearestLevel(int value) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kCubeLevels.size()); ++i)
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  return best;
}

std::uint8_t greyValue(int step) { return static_cast<std::uint8_t>(8 + 10 * step); }

// Searches the normal colours only, since a Linux console background has no bright codes.
int nearestAnsi8(Rgb c) {
  int best = 0;
  for (int i = 1; i < 8; ++i)
    if (distance(c, kAnsiVga[i]) < distance(c, kAnsiVga[best])) best = i;
  return best;
}

ColourSgr extendedSgr(const AnsiCodes& codes, std::string_view form) {
  ColourSgr sgr;
  sgr.colour = codes.extended;
  sgr.colour += form;
  return sgr;
}

}  // namespace

Rgb displayColour(std::uint8_t code) {
  Rgb c{0, 0, 0};
  for (const CodeBit& bit : kCodeBits)
    if (code & (1 << bit.bit)) c.*bit.channel = static_cast<std::uint8_t>(c.*bit.channel + bit.amount);
  return c;
}

// The squared distance is a sum over the channels, so the nearest level of each channel gives the
// nearest cube colour.
int nearestCube256(Rgb c) {
  int r = nearestLevel(c.r), g = nearestLevel(c.g), b = nearestLevel(c.b);
  const int cube = kCubeFirst + 36 * r + 6 * g + b;
  // The distance to the grey v is 3 (v - m)^2 and a constant, m the mean of
  // the channels: the nearest grey is the one nearest m, the darker of two
  // as near. With v = 8 + 10 step, that is the step nearest (sum - 24) / 30.
  const int beyondHalf = c.r + c.g + c.b - 39;
  // Adding 29 before the division rounds up, which sends a tie to the darker step. For {85, 85,
  // 85} beyondHalf is 216 and 245 / 30 gives step 8, the grey 88. White would reach step 25, hence
  // the limit at 23.
  const int step = beyondHalf <= 0 ? 0 : std::min((beyondHalf + 29) / 30, kGreySteps - 1);
  const int grey = kGreyFirst + step;
  // {85, 85, 85} is 27 from grey 240 and 300 from cube colour 59, so the grey wins. When both are
  // as near, the cube colour is taken.
  return distance(c, cube256Colour(grey)) < distance(c, cube256Colour(cube)) ? grey : cube;
}

Rgb cube256Colour(int index) {
  if (index >= kGreyFirst) {
    std::uint8_t v = greyValue(index - kGreyFirst);
    return {v, v, v};
  }
  // Undoes 16 + 36 r + 6 g + b: index 59 leaves 43, which splits into levels 1, 1, 1, the colour
  // {95, 95, 95}.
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

ColourSgr colourSgr(Rgb c, ColourDepth depth, Layer layer) {
  const AnsiCodes& codes = layer == Layer::Foreground ? kForeground : kBackground;
  ColourSgr sgr;
  switch (depth) {
    case ColourDepth::LinuxConsole:
      if (layer == Layer::Background) {
        appendNumber(sgr.colour, codes.normal + nearestAnsi8(c));
      } else {
        const int index = nearestAnsi16(c);
        // Said for dark colours too, or a bright foreground before would leave them bright. Index
        // 11 gives 1 and 33, index 3 gives 22 and 33.
        sgr.intensity = index < 8 ? kIntensityOff : kIntensityOn;
        appendNumber(sgr.colour, codes.normal + index % 8);
      }
      return sgr;
    case ColourDepth::TrueColour:
      sgr = extendedSgr(codes, ";2;");
      appendNumber(sgr.colour, c.r);
      sgr.colour += ';';
      appendNumber(sgr.colour, c.g);
      sgr.colour += ';';
      appendNumber(sgr.colour, c.b);
      return sgr;
    case ColourDepth::Cube256:
      sgr = extendedSgr(codes, ";5;");
      appendNumber(sgr.colour, nearestCube256(c));
      return sgr;
    case ColourDepth::Ansi16:
      break;
  }
  const int index = nearestAnsi16(c);
  // Bright codes have a base of their own, so 8 comes off: foreground 12 is 90 + 12 - 8 = 94.
  appendNumber(sgr.colour, index < 8 ? codes.normal + index : codes.bright + index - 8);
  return sgr;
}

std::string sgrFor(Rgb c, ColourDepth depth, Layer layer) {
  const ColourSgr sgr = colourSgr(c, depth, layer);
  return sgr.intensity.empty() ? sgr.colour : sgr.intensity + ";" + sgr.colour;
}

PenTable penTable(ColourDepth depth) {
  PenTable t;
  for (int code = 0; code < kOwnColour; ++code) {
    const Rgb c = displayColour(static_cast<std::uint8_t>(code));
    t.fg[code] = colourSgr(c, depth, Layer::Foreground);
    t.bg[code] = colourSgr(c, depth, Layer::Background);
  }
  // Theme colours must go out as the 16 ANSI codes even at the 24-bit and 256-colour depths,
  // because exact values would bypass the user's theme.
  const ColourDepth themed = depth == ColourDepth::LinuxConsole ? depth : ColourDepth::Ansi16;
  for (std::size_t i = 0; i < kAnsiVga.size(); ++i) {
    t.fg[kThemeColours + i] = colourSgr(kAnsiVga[i], themed, Layer::Foreground);
    t.bg[kThemeColours + i] = colourSgr(kAnsiVga[i], themed, Layer::Background);
  }
  // Where a standard colour already goes as the theme's, it stays its code,
  // so that the last screen need not draw it again.
  for (int code = 0; code < kOwnColour; ++code) {
    t.themed[code] = static_cast<std::uint8_t>(code);
    const auto standard =
        std::find(kAnsiVga.begin(), kAnsiVga.end(), displayColour(static_cast<std::uint8_t>(code)));
    if (standard == kAnsiVga.end()) continue;
    const std::size_t theme = kThemeColours + static_cast<std::size_t>(standard - kAnsiVga.begin());
    // At 24-bit depth code 20, {170, 85, 0}, is ANSI colour 3 and becomes pen 65 + 3 = 68. At
    // Ansi16 both pens give the same parameters, so it stays 20.
    if (t.fg[theme] != t.fg[code] || t.bg[theme] != t.bg[code])
      t.themed[code] = static_cast<std::uint8_t>(theme);
  }
  t.fg[kOwnColour] = {std::string(depth == ColourDepth::LinuxConsole ? kIntensityOff : ""),
                      std::string(kOwnForeground)};
  t.bg[kOwnColour] = {"", std::string(kOwnBackground)};
  return t;
}

}  // namespace giro
