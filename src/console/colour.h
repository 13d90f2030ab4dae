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
// is, so every foreground says its intensity (1 or 22) with 30-37, and
// backgrounds come from 40-47 only.
enum class ColourDepth { TrueColour, Cube256, Ansi16, LinuxConsole };

// What the terminal type's terminfo entry says, as the host looked it up.
struct TerminfoFacts {
  bool found = false;            // false: no entry, the built-in table decides
  bool directColour = false;     // the RGB or Tc flag
  bool backgroundErase = false;  // bce: erased cells take the current background
  bool eraseCharacters = false;  // ech: cells can be erased from the cursor on, in the row
};

// 24-bit colour when the entry says the type shows it, or COLORTERM asks for
// it and the type is not one that cannot (screen*, linux*, vt<digit>*,
// ansi*: COLORTERM is inherited into them); 256 colours when the type's name
// says 256color; else 16.
ColourDepth colourDepthFor(std::string_view term, std::string_view colorterm, const TerminfoFacts& facts);
// Whether erasing fills with the current background: the entry's bce flag,
// or for a type without an entry, a table of common types.
bool erasesInBackground(std::string_view term, const TerminfoFacts& facts);
// Whether the type erases a count of cells in place (ECH): the entry's ech,
// or for a type without an entry, the same table of common types but rxvt.
bool erasesCharacters(std::string_view term, const TerminfoFacts& facts);

// Of the 256-colour palette only 16..255 (the 6x6x6 cube and the grey ramp)
// have fixed values; 0..15 follow the user's theme, so an exact colour is
// never chosen among them.
int nearestCube256(Rgb c);
Rgb cube256Colour(int index);  // index 16..255

// Of the 16 ANSI colours, taken at their VGA values (0..7 normal, 8..15
// bright), the index of the nearest.
int nearestAnsi16(Rgb c);

// The SGR parameters (the part between "ESC [" and "m") that select c.
std::string foregroundSgr(Rgb c, ColourDepth depth);
std::string backgroundSgr(Rgb c, ColourDepth depth);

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
  std::array<std::string, kPenColours> fg, bg;
  std::array<std::uint8_t, kOwnColour> themed;
};
PenTable penTable(ColourDepth depth);

}  // namespace giro
