#pragma once
// The terminal type's terminfo entry, read through the system's terminfo
// library for the few facts the renderer needs. The library is loaded in a
// child process that answers them and ends: in the program itself, the
// library and what it allocates would add a fifth to the program's memory,
// for four facts needed once.

#include "console/terminal_capabilities.h"

namespace giro {

struct TerminfoAnswer {
  // found is false when the type has no entry, there is no library, or the
  // entry did not answer in time.
  TerminfoFacts facts;
  // A reader that did not answer in time is killed; this one had not gone
  // yet (0: none left). Reap it with reapReader once SIGCHLD comes.
  int readerToReap = 0;
};

// Waits a short while at most.
TerminfoAnswer lookUpTerminfo(const char* term);
// True once the reader has gone and is reaped.
bool reapReader(int reader);

}  // namespace giro
