#pragma once
// Reading, writing and sleeping on the terminal. sleepOnTerminal is the one
// place the program waits: counted waits, key waits, the wait for the rest
// of a sequence and the wait for a terminal that does not take output all
// go through it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal_host.h"

namespace giro {

// How long a program that is ending or stopping waits for a terminal slow to
// take its last screen; one that takes nothing gets only the way back.
inline constexpr std::int64_t kLastScreenMilliseconds = 250;

// A monotonic clock, in milliseconds.
std::int64_t nowMs();

// Sleeps until the deadline (none: for ever), a signal, or the terminal:
// input to read, or with forOutput room for output. The signals that came
// are taken into h.signals. True when the terminal is ready, or gone.
bool sleepOnTerminal(TerminalHost& h, std::optional<std::int64_t> deadlineMs, bool forOutput);
void takeSignalsNow(TerminalHost& h);
// Whether a signal that came asks the program to stop or end.
bool stopOrEndWaits(const TerminalHost& h);

// Writes all of the bytes, waiting for a terminal that is slow to take them
// (until the deadline, when one is given, and once a signal that stops or
// ends the program has come, kLastScreenMilliseconds at most). Gives up past
// that, or when the terminal fails; then the screen is no longer known and
// the next render draws it whole. True when all went.
bool sendOutput(TerminalHost& h, std::string_view bytes,
                std::optional<std::int64_t> deadlineMs = std::nullopt);

// AllBytes: a read that did not fill its buffer took all the terminal had
// sent, so there is no need to ask again at once.
enum class ReadResult { Bytes, AllBytes, Nothing, HungUp };
// What the terminal has sent; Nothing when it has sent nothing yet. With
// knownReady (a sleep has just said input waits) it reads without asking.
ReadResult readInput(TerminalHost& h, std::string& bytes, bool knownReady = false);

}  // namespace giro
