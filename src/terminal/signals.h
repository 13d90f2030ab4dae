#pragma once
// Signals from outside never act in their handler: each is written to a
// self-pipe, and the host's wait reads and acts on it. Only a fatal fault
// acts in its handler: it gives the terminal back there, with
// async-signal-safe calls, and dies by its default action.

#include "terminal/way_back.h"

namespace giro {

enum class SignalKind : unsigned char {
  Ending,    // its default ends the program: the terminal goes back first
  Stopping,  // SIGTSTP, SIGTTIN, SIGTTOU: the terminal goes back for the while
  Continue,  // SIGCONT: the terminal is taken again
  Resize,    // SIGWINCH
};
SignalKind kindOf(int signal);

// Installs the handlers, each disposition found pushed on the way back;
// the read end of the pipe, or -1. A signal ignored at the start stays
// ignored.
int installSignalPipe(WayBack& w);
// Every signal that came since the last call, in order, appended to out;
// the count appended.
int takeSignals(int pipeFd, int* out, int room);
// From now on a stop signal gives the terminal back for the while. Armed
// once the terminal is raw: until then a start in the background is stopped
// by the terminal as any program is.
void armStopSignals(WayBack& w);
// From a fault on, the terminal goes back before the program dies.
void armFatalSignals(WayBack& w);
// Stops the program by the stop signal now, then takes its handler back.
void stopBy(int signal);
// Dies by the signal's default action, so that the exit status (and a core
// dump) tells what happened.
[[noreturn]] void dieBy(int signal);

}  // namespace giro
