#pragma once
// The one way back for the terminal. Each mode the program changes pushes
// the step that undoes it, as plain data that a signal handler may use too:
// bytes to write, modes to set, a disposition to put back. giveTerminalBack
// undoes the steps in reverse with async-signal-safe calls only, each once,
// however often it is reached; takeTerminalAgain does the terminal's steps
// again after a stop.

#include <signal.h>
#include <termios.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace giro {

enum class UndoKind : unsigned char {
  Bytes,        // the screen's colours and cursor, given back by writing bytes
  Modes,        // the terminal's modes
  Disposition,  // what a signal did when the program started
};

struct UndoStep {
  UndoKind kind = UndoKind::Bytes;
  bool undone = false;
  int fd = -1;
  std::array<char, 16> bytes{};
  std::size_t length = 0;
  termios found{};  // Modes: as the program found them
  termios set{};    // Modes: as the program wants them
  int signal = 0;
  struct sigaction foundAction {};
};

// A stop gives back the terminal for the while; the signal handlers stay.
enum class Scope : unsigned char { Terminal, Everything };

struct WayBack {
  std::array<UndoStep, 96> steps{};
  volatile sig_atomic_t count = 0;
};

// False when there is no room for the step: then the mode must not be changed.
bool pushUndoBytes(WayBack& w, int fd, std::string_view bytes);
bool pushUndoModes(WayBack& w, int fd, const termios& found, const termios& set);
bool pushUndoDisposition(WayBack& w, int signal, const struct sigaction& found);

void giveTerminalBack(WayBack& w, Scope scope);
void takeTerminalAgain(WayBack& w);

}  // namespace giro
