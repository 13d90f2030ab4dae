#pragma once
// The terminal type's terminfo entry, read through the system's terminfo
// library (libtinfo, loaded when it is there) for the few facts the renderer
// needs.

#include "console/colour.h"

namespace giro {

// found is false when the type has no entry, or there is no library.
TerminfoFacts lookUpTerminfo(const char* term);

}  // namespace giro
