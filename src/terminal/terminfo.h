#pragma once
// The terminal type's terminfo entry, read through the system's terminfo
// library for the few facts the renderer needs.

#include "console/colour.h"

namespace giro {

// found is false when the type has no entry (or the program was built
// without the library).
TerminfoFacts lookUpTerminfo(const char* term);

}  // namespace giro
