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
#include <cstdint>
#include <string_view>

#include "terminal/signal_list.h"

namespace giro {

enum class UndoKind : unsigned char {
  Bytes,        // the screen's colours and cursor, given back by writing bytes
  Modes,        // the terminal's modes
  Disposition,  // what a signal did when the program started
};

// A disposition as found, kept small: the handler, the flags, and the mask
// of signals 1..128 it blocked.
struct FoundDisposition {
  void (*handler)(int);
  void (*siginfoHandler)(int, siginfo_t*, void*);  // with SA_SIGINFO
  int flags;
  std::array<std::uint64_t, 2> mask;
};

struct UndoStep {
  UndoKind kind;
  bool undone;
  int target;          // the terminal's descriptor, or the signal
  int index;           // Modes, Disposition: which of WayBack's modes or dispositions
  const char* bytes;   // Bytes: text of static storage, built once
  std::size_t length;  // Bytes
};

struct ModesPair {
  termios found;  // as the program found them
  termios set;    // as the program wants them
};

// Room for a disposition of every signal the program handles, the modes of
// its input and output, and a few texts.
inline constexpr std::size_t kMostDispositions = kMostHandledSignals;
inline constexpr std::size_t kMostModes = 2;
inline constexpr std::size_t kMostTexts = 4;

// Filled from the front; nothing beyond count is read.
struct WayBack {
  std::array<UndoStep, kMostDispositions + kMostModes + kMostTexts> steps;
  std::array<ModesPair, kMostModes> modes;
  std::array<FoundDisposition, kMostDispositions> dispositions;
  volatile sig_atomic_t count = 0;
  int modesCount = 0;
  int dispositionCount = 0;
};

// A stop gives back the terminal for the while; the signal handlers stay.
enum class Scope : unsigned char { Terminal, Everything };

// False when there is no room for the step: then the mode must not be
// changed. The bytes must outlive the program.
bool pushUndoBytes(WayBack& w, int fd, std::string_view bytes);
bool pushUndoModes(WayBack& w, int fd, const termios& found, const termios& set);
bool pushUndoDisposition(WayBack& w, int signal, const struct sigaction& found);

// Every signal but `except` held for the object's life: giving back, no
// handler runs between two steps, so a signal never finds the list half
// given back; installing, none reaches a handler put in only for a moment.
struct AllSignalsHeld {
  sigset_t before;
  explicit AllSignalsHeld(int except = 0);
  ~AllSignalsHeld();
  AllSignalsHeld(const AllSignalsHeld&) = delete;
  AllSignalsHeld& operator=(const AllSignalsHeld&) = delete;
};

void giveTerminalBack(WayBack& w, Scope scope);
// The bytes steps for fd went out by other means (the last screen left the
// colours and the cursor as they give them back): they count as undone until
// takeTerminalAgain.
void bytesGivenBack(WayBack& w, int fd);
void takeTerminalAgain(WayBack& w);

}  // namespace giro
