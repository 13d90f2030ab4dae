#include "terminal/way_back.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace giro {

namespace {

constexpr int kMaskedSignals = 64;

bool push(WayBack& w, UndoKind kind, int target, const UndoStep& payload) {
  const int at = w.count;
  if (at >= static_cast<int>(w.steps.size())) return false;
  UndoStep& step = w.steps[static_cast<std::size_t>(at)];
  step = payload;
  step.kind = kind;
  step.undone = false;
  step.target = target;
  // A handler that sees the count sees the whole step.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  w.count = at + 1;
  return true;
}

// Never waits on the terminal: what it has not taken yet is dropped first.
void writeNow(int fd, std::string_view bytes) {
  pollfd out{fd, POLLOUT, 0};
  if (poll(&out, 1, 0) != 1 || !(out.revents & POLLOUT)) tcflush(fd, TCOFLUSH);
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void putBack(int signal, const FoundDisposition& found) {
  struct sigaction action {};
  if (found.flags & SA_SIGINFO) {
    action.sa_sigaction = found.siginfoHandler;
  } else {
    action.sa_handler = found.handler;
  }
  action.sa_flags = found.flags;
  sigemptyset(&action.sa_mask);
  for (int sig = 1; sig <= kMaskedSignals; ++sig)
    if (found.mask & (std::uint64_t{1} << (sig - 1))) sigaddset(&action.sa_mask, sig);
  sigaction(signal, &action, nullptr);
}

void undo(const WayBack& w, const UndoStep& s) {
  switch (s.kind) {
    case UndoKind::Bytes:
      writeNow(s.target, std::string_view(s.bytes, s.length));
      break;
    case UndoKind::Modes:
      tcsetattr(s.target, TCSANOW, &w.modes[static_cast<std::size_t>(s.index)].found);
      break;
    case UndoKind::Disposition:
      putBack(s.target, w.dispositions[static_cast<std::size_t>(s.index)]);
      break;
  }
}

// What a full redraw does not bring back by itself.
void redo(const WayBack& w, const UndoStep& s) {
  if (s.kind == UndoKind::Modes)
    tcsetattr(s.target, TCSANOW, &w.modes[static_cast<std::size_t>(s.index)].set);
}

}  // namespace

AllSignalsHeld::AllSignalsHeld(int except) {
  sigset_t all;
  sigfillset(&all);
  if (except != 0) sigdelset(&all, except);
  pthread_sigmask(SIG_SETMASK, &all, &before);
}

AllSignalsHeld::~AllSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }

bool pushUndoBytes(WayBack& w, int fd, std::string_view bytes) {
  UndoStep step{};
  step.bytes = bytes.data();
  step.length = bytes.size();
  return push(w, UndoKind::Bytes, fd, step);
}

bool pushUndoModes(WayBack& w, int fd, const termios& found, const termios& set) {
  if (w.modesCount >= static_cast<int>(w.modes.size())) return false;
  w.modes[static_cast<std::size_t>(w.modesCount)] = {found, set};
  UndoStep step{};
  step.index = w.modesCount;
  if (!push(w, UndoKind::Modes, fd, step)) return false;
  ++w.modesCount;
  return true;
}

bool pushUndoDisposition(WayBack& w, int signal, const struct sigaction& found) {
  if (w.dispositionCount >= static_cast<int>(w.dispositions.size())) return false;
  FoundDisposition& kept = w.dispositions[static_cast<std::size_t>(w.dispositionCount)];
  kept.handler = found.sa_handler;
  kept.siginfoHandler = found.sa_sigaction;
  kept.flags = found.sa_flags;
  kept.mask = 0;
  // A mask matters only to a handler that runs, and most are found without.
  if (found.sa_handler != SIG_DFL && found.sa_handler != SIG_IGN)
    for (int sig = 1; sig <= kMaskedSignals; ++sig)
      if (sigismember(&found.sa_mask, sig) == 1) kept.mask |= std::uint64_t{1} << (sig - 1);
  UndoStep step{};
  step.index = w.dispositionCount;
  if (!push(w, UndoKind::Disposition, signal, step)) return false;
  ++w.dispositionCount;
  return true;
}

void giveTerminalBack(WayBack& w, Scope scope) {
  const int savedErrno = errno;
  const AllSignalsHeld held;
  for (int i = w.count; i-- > 0;) {
    UndoStep& s = w.steps[static_cast<std::size_t>(i)];
    if (s.undone || (scope == Scope::Terminal && s.kind == UndoKind::Disposition)) continue;
    undo(w, s);
    s.undone = true;
  }
  errno = savedErrno;
}

void bytesGivenBack(WayBack& w, int fd) {
  const AllSignalsHeld held;
  for (int i = 0; i < w.count; ++i) {
    UndoStep& s = w.steps[static_cast<std::size_t>(i)];
    if (s.kind == UndoKind::Bytes && s.target == fd) s.undone = true;
  }
}

// Every step, not only those given back: after a SIGSTOP, which nobody can
// catch, whoever had the terminal meanwhile may have set any modes.
// A job continued in the background (bg) must leave the shell its terminal:
// SIGTTOU, open and by its default, has the kernel stop the job at its first
// change of modes, before anything is drawn, until fg brings it back. A
// handler would only be told, and the job would draw on.
void takeTerminalAgain(WayBack& w) {
  const AllSignalsHeld held(SIGTTOU);
  struct sigaction byDefault {};
  struct sigaction ours {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTTOU, &byDefault, &ours);
  for (int i = 0; i < w.count; ++i) {
    UndoStep& s = w.steps[static_cast<std::size_t>(i)];
    if (s.kind == UndoKind::Disposition) continue;
    redo(w, s);
    s.undone = false;
  }
  sigaction(SIGTTOU, &ours, nullptr);
}

}  // namespace giro
