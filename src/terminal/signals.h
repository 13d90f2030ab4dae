#pragma once
// Signals from outside never act in their handler: each is written to a
// self-pipe, and the host's wait reads and acts on it. Only a fatal fault
// acts in its handler: it gives the terminal back there, with
// async-signal-safe calls, and dies by its default action.

#include <vector>

#include "terminal/way_back.h"

namespace giro {

enum class SignalKind : unsigned char {
  Ending,      // its default ends the program: the terminal goes back first
  Stopping,    // SIGTSTP, SIGTTIN, SIGTTOU: the terminal goes back for the while
  Continue,    // SIGCONT: the terminal is taken again
  Resize,      // SIGWINCH
  ChildEnded,  // SIGCHLD
};
SignalKind kindOf(int signal);

// A continue does away with the stops that came before it, as the kernel
// does with stops still pending when SIGCONT comes: the stops and continues
// before the last continue are dropped, the others kept in their order.
void dropStopsBeforeAContinue(std::vector<int>& signals);

// Installs the handlers of the ending signals (those the C library keeps
// for itself too, where they can be reached), the continue, the window's
// size and a child's end, each disposition found pushed on the way back;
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
// In a child process, before it runs code of others: every handler back to
// its default, every signal let through, and neither the pipe nor the way
// back within reach, so that whatever becomes of the child never touches
// the program's terminal.
void forgetHandlersInChild();
// The soft CPU limit to set for the limits found (unlimited as `unlimited`):
// where the soft limit is the hard one, a second below it, so that SIGXCPU,
// which gives the terminal back, comes a second before SIGKILL, which
// cannot. A limit of one second leaves no room (none is below it).
unsigned long long cpuSoftLimitFor(unsigned long long soft, unsigned long long hard,
                                   unsigned long long unlimited);
void warnBeforeTheCpuLimit();
// Stops the program by the stop signal now, then takes its handler back.
void stopBy(int signal);
// Dies by the signal's default action, so that the exit status (and a core
// dump) tells what happened.
[[noreturn]] void dieBy(int signal);

}  // namespace giro
