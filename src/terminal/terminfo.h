#pragma once
// The terminal type's terminfo entry, read through the system's terminfo
// library for the few facts the renderer needs. The library is loaded for
// the look-up and let go after it: linked in for good it would take more
// memory than the rest of the program's own, for three flags needed once.

#include "console/colour.h"

namespace giro {

// Waits a short while at most. found is false when the type has no entry,
// there is no library, or the entry did not answer in time.
TerminfoFacts lookUpTerminfo(const char* term);

}  // namespace giro
