#pragma once
// Display colours and the ways a terminal can be told them: 24-bit, the
// 256-colour palette, or the 16 ANSI colours.

#include <cstdint>
#include <string>

#include "console/screen.h"

namespace giro {

enum class ColourDepth { TrueColour, Cube256, Ansi16 };

// From the values of TERM and COLORTERM (either may be null).
ColourDepth colourDepthFor(const char* term, const char* colorterm);

// Of the 256-colour palette only 16..255 (the 6x6x6 cube and the grey ramp)
// have fixed values; 0..15 follow the user's theme and are never chosen.
int nearestCube256(Rgb c);
Rgb cube256Colour(int index);  // index 16..255

// Of the 16 ANSI colours, taken at their VGA values (0..7 normal, 8..15
// bright), the index of the nearest.
int nearestAnsi16(Rgb c);

// The SGR parameters (the part between "ESC [" and "m") that select c.
std::string foregroundSgr(Rgb c, ColourDepth depth);
std::string backgroundSgr(Rgb c, ColourDepth depth);

}  // namespace giro
