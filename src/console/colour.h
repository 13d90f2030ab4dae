#pragma once
// Display colours and the ways a terminal can be told them: 24-bit, the
// 256-colour palette, the 16 ANSI colours, or the Linux console's 8 colours
// with intensity.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace giro {

// LinuxConsole: SGR 90-97 switch intensity on there and 30-37 leave it as it
// is, so a foreground is an intensity (1 or 22) and one of 30-37, and
// backgrounds come from 40-47 only.
enum class ColourDepth { TrueColour, Cube256, Ansi16, LinuxConsole };

// Of the 256-colour palette only 16..255 (the 6x6x6 cube and the grey ramp)
// have fixed values; 0..15 follow the user's theme, so an exact colour is
// never chosen among them.
int nearestCube256(Rgb c);
Rgb cube256Colour(int index);  // index 16..255

// Of the 16 ANSI colours, taken at their VGA values (0..7 normal, 8..15
// bright), the index of the nearest.
int nearestAnsi16(Rgb c);

enum class Layer { Foreground, Background };

// The SGR parameters that select a colour, apart: on the Linux console a
// foreground is an intensity (1 or 22) and one of 30-37; elsewhere the
// intensity is empty.
struct ColourSgr {
  std::string intensity;
  std::string colour;
  friend bool operator==(const ColourSgr&, const ColourSgr&) = default;
};
ColourSgr colourSgr(Rgb c, ColourDepth depth, Layer layer);
// The same as one parameter list (the part between "ESC [" and "m").
std::string sgrFor(Rgb c, ColourDepth depth, Layer layer);

// A pen colour: one of the 64 display codes, the terminal's own colour
// (SGR 39 / 49), or one of the 16 colours of the terminal's own palette, in
// ANSI order (the user's theme decides how they look).
inline constexpr std::uint8_t kOwnColour = 64;
inline constexpr std::uint8_t kThemeColours = 65;
inline constexpr int kPenColours = kThemeColours + 16;

// The SGR parameters of every pen colour at one depth, worked out once;
// and for each display code, the theme's colour where the code is one of the
// 16 standard colours, else the code itself.
struct PenTable {
  std::array<ColourSgr, kPenColours> fg, bg;
  std::array<std::uint8_t, kOwnColour> themed;
};
PenTable penTable(ColourDepth depth);

}  // namespace giro
