#include "terminal/terminal_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "terminal/signals.h"

namespace giro {

namespace {

constexpr std::size_t kReadChunk = 4096;
constexpr int kSignalsAtOnce = 64;

}  // namespace

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void takeSignalsNow(TerminalHost& h) {
  int taken[kSignalsAtOnce];
  for (;;) {
    const int n = takeSignals(h.signalFd, taken, kSignalsAtOnce);
    h.signals.insert(h.signals.end(), taken, taken + n);
    if (n < kSignalsAtOnce) return;
  }
}

bool sleepOnTerminal(TerminalHost& h, std::optional<std::int64_t> deadlineMs, bool forOutput) {
  int timeout = -1;
  if (deadlineMs) timeout = static_cast<int>(std::clamp<std::int64_t>(*deadlineMs - nowMs(), 0, 1 << 30));
  pollfd fds[2] = {forOutput ? pollfd{h.terminal.out, POLLOUT, 0} : pollfd{h.terminal.in, POLLIN, 0},
                   {h.signalFd, POLLIN, 0}};
  const bool ready = poll(fds, 2, timeout) > 0 && (fds[0].revents & (fds[0].events | POLLHUP | POLLERR));
  if (fds[1].revents & POLLIN) takeSignalsNow(h);
  return ready;
}

bool stopOrEndWaits(const TerminalHost& h) {
  return std::any_of(h.signals.begin(), h.signals.end(), [](int sig) {
    const SignalKind kind = kindOf(sig);
    return kind == SignalKind::Ending || kind == SignalKind::Stopping;
  });
}

bool sendOutput(TerminalHost& h, std::string_view bytes, std::optional<std::int64_t> deadlineMs) {
  std::size_t done = 0;
  bool bounded = false;
  while (done < bytes.size()) {
    // Waiting here rather than in write() sees every signal that comes.
    const bool room = sleepOnTerminal(h, deadlineMs, true);
    // Once a stop or an end has come, the terminal is waited on no longer
    // than for an end's last screen.
    if (!bounded && stopOrEndWaits(h)) {
      bounded = true;
      const std::int64_t bound = nowMs() + kLastScreenMilliseconds;
      deadlineMs = deadlineMs ? std::min(*deadlineMs, bound) : bound;
    }
    if (!room) {
      if (!deadlineMs || nowMs() < *deadlineMs) continue;
      h.outputStuck = true;
      break;
    }
    const ssize_t n = write(h.terminal.out, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      break;  // the terminal is gone
    }
  }
  if (done == bytes.size()) {
    h.outputStuck = false;
    return true;
  }
  invalidateRenderer(h.renderer);
  return false;
}

ReadResult readInput(TerminalHost& h, std::string& bytes, bool knownReady) {
  if (!knownReady) {
    // The signal pipe is looked at in the same call: no read of it in vain.
    pollfd fds[2] = {{h.terminal.in, POLLIN, 0}, {h.signalFd, POLLIN, 0}};
    const int ready = poll(fds, 2, 0);
    if (ready > 0 && (fds[1].revents & POLLIN)) takeSignalsNow(h);
    if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return ReadResult::Nothing;
  }
  char buffer[kReadChunk];
  const ssize_t n = read(h.terminal.in, buffer, sizeof buffer);
  if (n > 0) {
    bytes.assign(buffer, static_cast<std::size_t>(n));
    return n < static_cast<ssize_t>(sizeof buffer) ? ReadResult::AllBytes : ReadResult::Bytes;
  }
  // A terminal left non-blocking by an earlier program says EAGAIN for "not yet".
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return ReadResult::Nothing;
  return ReadResult::HungUp;
}

}  // namespace giro
