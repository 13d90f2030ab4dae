#pragma once
// What a terminal type can do, from its name, COLORTERM and what its terminfo
// entry says: the colour depth, whether erases fill with the background and
// whether a count of cells can be erased in place. Pure: the host reads the
// environment and the entry, and hands the strings and the facts in.

#include <string_view>

#include "console/colour.h"

namespace giro {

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
// says 256color; else 16. The Linux console (linux*) has a depth of its own.
ColourDepth colourDepthFor(std::string_view term, std::string_view colorterm, const TerminfoFacts& facts);
// Whether erasing fills with the current background: the entry's bce flag,
// or for a type without an entry, a table of common types.
bool erasesInBackground(std::string_view term, const TerminfoFacts& facts);
// Whether the type erases a count of cells in place (ECH): the entry's ech,
// or for a type without an entry, the same table of common types but rxvt.
bool erasesCharacters(std::string_view term, const TerminfoFacts& facts);

}  // namespace giro
