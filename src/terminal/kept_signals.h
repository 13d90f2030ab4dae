#pragma once
// The signals the C library keeps for itself (glibc: 32 and 33, below
// SIGRTMIN). Its sigaction refuses them, yet kill reaches the program with
// them, and their default ends it. Where the system call can be made
// directly (Linux on x86-64 and AArch64), each one found at its default is
// handled as the other ending signals are; elsewhere they end the program
// with the terminal as it had it.
//
// The program is one thread, and never cancels a thread nor changes its
// user: the C library's own uses of these signals never arise in it.

#include "terminal/way_back.h"

namespace giro {

// Gives each kept signal found at its default the disposition the kernel
// holds for `model`, a signal installed with the wanted handler; each
// disposition found is pushed on the way back.
void takeKeptSignals(WayBack& w, int model);
// In a child: every kept signal with a handler back to its default.
void putKeptSignalsToDefault();
// False when sig is no kept signal, or there is no way to reach it.
bool keptSignalToDefault(int sig);
bool putBackKeptSignal(int sig, const FoundDisposition& found);
void unblockKeptSignal(int sig);

}  // namespace giro
