#pragma once
// The Windows console's colours: a cell's colour numbers as a character
// attribute (foreground in bits 0..3, background in bits 4..7; blue, green,
// red, intensity), and the colour table that makes its 16 colours the
// standard ones whatever the user's scheme.

#include <array>
#include <cstdint>

#include "console/screen.h"

namespace giro {

// The console colour (0..15) nearest to a display colour code.
int consoleColour(std::uint8_t code);
// The VGA values of the console's 16 colours, in its table's order.
std::array<Rgb, 16> consoleColourTable();
// The cell's attribute with the palette in play, for the standard table.
std::uint16_t consoleAttribute(const Cell& cell, const Palette& palette);
// The last screen in the console's own colours: the standard black
// background and light grey text in the console's default attribute (what
// it had before the program), the other colours as the 16 of its own table.
std::uint16_t ownColourAttribute(const Cell& cell, const Palette& palette, std::uint16_t defaultAttribute);

}  // namespace giro
