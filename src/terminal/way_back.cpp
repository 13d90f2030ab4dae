#include "terminal/way_back.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace giro {

namespace {

bool push(WayBack& w, const UndoStep& step) {
  const int at = w.count;
  if (at >= static_cast<int>(w.steps.size())) return false;
  w.steps[static_cast<std::size_t>(at)] = step;
  // A handler that sees the count sees the whole step.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  w.count = at + 1;
  return true;
}

// Never waits on the terminal: what it has not taken yet is dropped first.
void writeNow(int fd, const char* bytes, std::size_t length) {
  pollfd out{fd, POLLOUT, 0};
  if (poll(&out, 1, 0) != 1 || !(out.revents & POLLOUT)) tcflush(fd, TCOFLUSH);
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void undo(const UndoStep& s) {
  switch (s.kind) {
    case UndoKind::Bytes:
      writeNow(s.fd, s.bytes.data(), s.length);
      break;
    case UndoKind::Modes:
      tcsetattr(s.fd, TCSANOW, &s.found);
      break;
    case UndoKind::Disposition:
      sigaction(s.signal, &s.foundAction, nullptr);
      break;
  }
}

// What a full redraw does not bring back by itself.
void redo(const UndoStep& s) {
  if (s.kind == UndoKind::Modes) tcsetattr(s.fd, TCSANOW, &s.set);
}

// No handler runs between two steps, so a signal never finds the list half
// given back.
struct AllSignalsHeld {
  sigset_t before;
  AllSignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
  }
  ~AllSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  AllSignalsHeld(const AllSignalsHeld&) = delete;
  AllSignalsHeld& operator=(const AllSignalsHeld&) = delete;
};

}  // namespace

bool pushUndoBytes(WayBack& w, int fd, std::string_view bytes) {
  UndoStep step;
  if (bytes.size() > step.bytes.size()) return false;
  step.kind = UndoKind::Bytes;
  step.fd = fd;
  bytes.copy(step.bytes.data(), bytes.size());
  step.length = bytes.size();
  return push(w, step);
}

bool pushUndoModes(WayBack& w, int fd, const termios& found, const termios& set) {
  UndoStep step;
  step.kind = UndoKind::Modes;
  step.fd = fd;
  step.found = found;
  step.set = set;
  return push(w, step);
}

bool pushUndoDisposition(WayBack& w, int signal, const struct sigaction& found) {
  UndoStep step;
  step.kind = UndoKind::Disposition;
  step.signal = signal;
  step.foundAction = found;
  return push(w, step);
}

void giveTerminalBack(WayBack& w, Scope scope) {
  const int savedErrno = errno;
  const AllSignalsHeld held;
  for (int i = w.count; i-- > 0;) {
    UndoStep& s = w.steps[static_cast<std::size_t>(i)];
    if (s.undone || (scope == Scope::Terminal && s.kind == UndoKind::Disposition)) continue;
    undo(s);
    s.undone = true;
  }
  errno = savedErrno;
}

// Every step, not only those given back: after a SIGSTOP, which nobody can
// catch, whoever had the terminal meanwhile may have set any modes.
void takeTerminalAgain(WayBack& w) {
  const AllSignalsHeld held;
  for (int i = 0; i < w.count; ++i) {
    UndoStep& s = w.steps[static_cast<std::size_t>(i)];
    if (s.kind == UndoKind::Disposition) continue;
    redo(s);
    s.undone = false;
  }
}

}  // namespace giro
