#pragma once
// The real terminal: its modes and its size. Every mode the program changes
// goes on the way back before it is changed.

#include <termios.h>

#include <string_view>

#include "terminal/way_back.h"

namespace giro {

struct Terminal {
  int in = 0;
  int out = 1;
  WayBack wayBack;
};

// Colours and cursor as the terminal's defaults: written on every way out.
inline constexpr std::string_view kScreenBack = "\x1b[0m\x1b[?25h";

// Raw mode: no echo, no line buffering, no signals or flow control from keys.
bool enterRawMode(Terminal& t);

struct TerminalSize {
  int rows = 25;
  int cols = 80;
};
TerminalSize terminalSize(const Terminal& t);

}  // namespace giro
