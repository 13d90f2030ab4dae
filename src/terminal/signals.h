#pragma once
// Signals from outside never act in their handler: each is written to a
// self-pipe, and the host's wait reads and acts on it.

namespace giro {

// Installs the handlers; the read end of the pipe, or -1.
int installSignalPipe();
// The next signal that came, or 0 when none waits.
int takeSignal(int pipeFd);
// Lets the program be stopped by SIGTSTP now, then takes the handler back.
void stopHere();

}  // namespace giro
