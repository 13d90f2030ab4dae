#pragma once
// The real terminal: its modes and its size. Every mode switched on pushes
// the step that switches it off; restoreTerminal runs them all, once, however
// often it is reached.

#include <termios.h>

#include <functional>
#include <string>
#include <vector>

namespace giro {

struct Terminal {
  int in = 0;
  int out = 1;
  termios found{};  // the modes as they were found
  bool raw = false;
  std::vector<std::function<void()>> undo;
};

// Raw mode: no echo, no line buffering, no signals or flow control from keys.
bool enterRawMode(Terminal& t);
// Raw mode again after the program was stopped and continued.
void reenterRawMode(Terminal& t);
void restoreTerminal(Terminal& t);

// Writes all of the text, retrying after interruptions.
void writeAll(int fd, const std::string& text);

struct TerminalSize {
  int rows = 25;
  int cols = 80;
};
TerminalSize terminalSize(const Terminal& t);

}  // namespace giro
