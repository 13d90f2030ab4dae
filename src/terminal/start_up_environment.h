#pragma once
// What the program reads of the environment at its start, and what it makes
// of it (startUpTerminal, which reads nothing itself): whether the terminal
// type can be played on, and the type as the renderer is told of it. What
// each type can do is the renderer's concern.

#include "terminal/terminal_type.h"

namespace giro {

// Each variable as found; nullptr when unset.
struct StartUpVariables {
  const char* term = nullptr;
  const char* colorterm = nullptr;
  const char* lcAll = nullptr;
  const char* lcCtype = nullptr;
  const char* lang = nullptr;
};

struct StartUpTerminal {
  // False when TERM is unset, empty or dumb: no cursor addressing, no colours.
  bool playable = false;
  TerminalType type;
};

StartUpTerminal startUpTerminal(const StartUpVariables& found);

// The process's own variables, and the time of day by the clock's local
// time, for the seed (secondsSinceMidnight).
StartUpVariables readStartUpVariables();
double timeOfDay();

}  // namespace giro
