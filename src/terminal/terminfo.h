#pragma once
// The terminal type's terminfo entry, read through the system's terminfo
// library (libtinfo, loaded when it is there) for the few facts the renderer
// needs.

#include "console/colour.h"

namespace giro {

// The library is loaded and the entry read in a child, while the program
// goes on setting itself up: the two take more memory than all the rest of
// the program, and time, for three flags needed once.
struct TerminfoLookup {
  int child = -1;   // none: nothing to wait for
  int answer = -1;  // the pipe the child answers on
};
TerminfoLookup startTerminfoLookup(const char* term);
// Waits for the answer. found is false when the type has no entry, or there
// is no library.
TerminfoFacts finishTerminfoLookup(TerminfoLookup& lookup);

}  // namespace giro
