#pragma once
// Reading, writing and sleeping on the terminal. sleepOnTerminal is the one
// place the program waits: counted waits, key waits, the wait for the rest
// of a sequence and the wait for a terminal that does not take output all
// go through it. These only tell what happened; the host decides what
// follows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace giro {

// How long a program that is ending or stopping waits for a terminal slow to
// take its last screen; one that takes nothing gets only the way back.
inline constexpr std::int64_t kLastScreenMilliseconds = 250;

// A monotonic clock, in milliseconds.
std::int64_t nowMs();

// The read end of the signal pipe, and the signals taken from it that are
// not acted on yet, oldest first.
struct SignalQueue {
  int pipe = -1;
  std::vector<int> taken;
};

// Sleeps until the deadline (none: for ever), a signal, or the terminal fd:
// input to read, or with forOutput room for output. The signals that came
// are taken into the queue. True when the terminal is ready, or gone.
bool sleepOnTerminal(int fd, bool forOutput, SignalQueue& signals, std::optional<std::int64_t> deadlineMs);
void takeSignalsNow(SignalQueue& signals);
// Whether a signal that came asks the program to stop or end.
bool stopOrEndWaits(const SignalQueue& signals);

enum class SendResult {
  Sent,   // all of the bytes
  Stuck,  // the terminal took nothing for too long
  Gone,   // the terminal failed, or its descriptor is closed
};
// Writes all of the bytes to out, waiting for a terminal that is slow to
// take them (until the deadline, when one is given, and once a signal that
// stops or ends the program has come, kLastScreenMilliseconds at most).
SendResult sendOutput(int out, SignalQueue& signals, std::string_view bytes,
                      std::optional<std::int64_t> deadlineMs = std::nullopt);

// AllBytes: a read that did not fill its buffer took all the terminal had
// sent, so there is no need to ask again at once.
enum class ReadResult { Bytes, AllBytes, Nothing, HungUp };
// What the terminal has sent on in; Nothing when it has sent nothing yet.
// With knownReady (a sleep has just said input waits) it reads without
// asking.
ReadResult readInput(int in, SignalQueue& signals, std::string& bytes, bool knownReady = false);

}  // namespace giro
