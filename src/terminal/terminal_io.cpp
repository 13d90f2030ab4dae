#include "terminal/terminal_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "terminal/readiness.h"
#include "terminal/signals.h"

namespace giro {

namespace {

constexpr std::size_t kReadChunk = 4096;
constexpr int kSignalsAtOnce = 64;
// What tells that the terminal is gone: hung up, failed, or its descriptor
// closed under the program.
constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;

}  // namespace

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void takeSignalsNow(SignalQueue& signals) {
  int taken[kSignalsAtOnce];
  for (;;) {
    const int n = takeSignals(signals.pipe, taken, kSignalsAtOnce);
    signals.taken.insert(signals.taken.end(), taken, taken + n);
    if (n < kSignalsAtOnce) return;
  }
}

bool sleepOnTerminal(int fd, bool forOutput, SignalQueue& signals, std::optional<std::int64_t> deadlineMs) {
  int timeout = -1;
  if (deadlineMs) timeout = static_cast<int>(std::clamp<std::int64_t>(*deadlineMs - nowMs(), 0, 1 << 30));
  pollfd fds[2] = {{fd, static_cast<short>(forOutput ? POLLOUT : POLLIN), 0}, {signals.pipe, POLLIN, 0}};
  const bool ready = waitForReadiness(fds, 2, timeout) > 0 && (fds[0].revents & (fds[0].events | kGone));
  if (fds[1].revents & POLLIN) takeSignalsNow(signals);
  return ready;
}

bool stopOrEndWaits(const SignalQueue& signals) {
  return std::any_of(signals.taken.begin(), signals.taken.end(), [](int sig) {
    const SignalKind kind = kindOf(sig);
    return kind == SignalKind::Ending || kind == SignalKind::Stopping;
  });
}

SendResult sendOutput(int out, SignalQueue& signals, std::string_view bytes,
                      std::optional<std::int64_t> deadlineMs) {
  std::size_t done = 0;
  bool bounded = false;
  while (done < bytes.size()) {
    // Waiting here rather than in write() sees every signal that comes.
    const bool room = sleepOnTerminal(out, true, signals, deadlineMs);
    // Once a stop or an end has come, the terminal is waited on no longer
    // than for an end's last screen.
    if (!bounded && stopOrEndWaits(signals)) {
      bounded = true;
      const std::int64_t bound = nowMs() + kLastScreenMilliseconds;
      deadlineMs = deadlineMs ? std::min(*deadlineMs, bound) : bound;
    }
    if (!room) {
      if (!deadlineMs || nowMs() < *deadlineMs) continue;
      return SendResult::Stuck;
    }
    const ssize_t n = write(out, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      return SendResult::Gone;
    }
  }
  return SendResult::Sent;
}

ReadResult readInput(int in, SignalQueue& signals, std::string& bytes, bool knownReady) {
  if (!knownReady) {
    // The signal pipe is looked at in the same call: no read of it in vain.
    pollfd fds[2] = {{in, POLLIN, 0}, {signals.pipe, POLLIN, 0}};
    const int ready = waitForReadiness(fds, 2, 0);
    if (ready > 0 && (fds[1].revents & POLLIN)) takeSignalsNow(signals);
    if (ready > 0 && (fds[0].revents & POLLNVAL)) return ReadResult::HungUp;
    if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return ReadResult::Nothing;
  }
  char buffer[kReadChunk];
  const ssize_t n = read(in, buffer, sizeof buffer);
  if (n > 0) {
    bytes.assign(buffer, static_cast<std::size_t>(n));
    return n < static_cast<ssize_t>(sizeof buffer) ? ReadResult::AllBytes : ReadResult::Bytes;
  }
  // A terminal left non-blocking by an earlier program says EAGAIN for "not yet".
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return ReadResult::Nothing;
  return ReadResult::HungUp;
}

}  // namespace giro
