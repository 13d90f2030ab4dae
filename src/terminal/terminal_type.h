#pragma once
// What the environment tells of the terminal, and the render options that
// follow from it and from the type's terminfo entry.

#include <string>

#include "console/colour.h"
#include "console/renderer.h"
#include "console/terminal_capabilities.h"

namespace giro {

struct TerminalType {
  std::string term;       // TERM
  std::string colorterm;  // COLORTERM
  bool utf8 = false;      // the locale writes UTF-8
};

// With TerminfoFacts{} (no entry read), the built-in table answers alone.
RenderOptions renderOptionsFor(const TerminalType& type, const TerminfoFacts& facts);

}  // namespace giro
