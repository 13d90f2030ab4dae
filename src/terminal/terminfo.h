#pragma once
// The terminal type's terminfo entry, read through the system's terminfo
// library for the few facts the renderer needs. The library is loaded in a
// child process that answers them and ends: in the program itself, the
// library and what it allocates would add a fifth to the program's memory,
// for four facts needed once.

#include "console/terminal_capabilities.h"

namespace giro {

// Waits a short while at most. found is false when the type has no entry,
// there is no library, or the entry did not answer in time.
TerminfoFacts lookUpTerminfo(const char* term);

}  // namespace giro
