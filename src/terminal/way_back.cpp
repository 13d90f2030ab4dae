#include "terminal/way_back.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "terminal/kept_signals.h"
#include "terminal/readiness.h"

namespace giro {

namespace {

// The mask kept covers signals 1..128 (FreeBSD's highest is 128), as far as
// the system numbers them.
constexpr int kMaskedSignals = kFirstSignalBeyond - 1 < 128 ? kFirstSignalBeyond - 1 : 128;

bool inMask(const FoundDisposition& found, int sig) {
  const auto bit = static_cast<unsigned>(sig - 1);
  return (found.mask[bit / 64] >> (bit % 64)) & 1;
}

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
  if (waitForReadiness(&out, 1, 0) != 1 || !(out.revents & POLLOUT)) tcflush(fd, TCOFLUSH);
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
    if (inMask(found, sig)) sigaddset(&action.sa_mask, sig);
  if (sigaction(signal, &action, nullptr) != 0) putBackKeptSignal(signal, found);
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
  kept.mask = {};
  // A mask matters only to a handler that runs, and most are found without.
  if (found.sa_handler != SIG_DFL && found.sa_handler != SIG_IGN)
    for (int sig = 1; sig <= kMaskedSignals; ++sig)
      if (sigismember(&found.sa_mask, sig) == 1) {
        const auto bit = static_cast<unsigned>(sig - 1);
        kept.mask[bit / 64] |= std::uint64_t{1} << (bit % 64);
      }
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

namespace {

// Whether the program's process group has the terminal of every modes step
// (one that is no controlling terminal of ours counts as had).
bool inTheForeground(const WayBack& w) {
  for (int i = 0; i < w.count; ++i) {
    const UndoStep& s = w.steps[static_cast<std::size_t>(i)];
    if (s.kind != UndoKind::Modes) continue;
    const pid_t owner = tcgetpgrp(s.target);
    if (owner >= 0 && owner != getpgrp()) return false;
  }
  return true;
}

void redoAll(WayBack& w) {
  for (int i = 0; i < w.count; ++i) {
    UndoStep& s = w.steps[static_cast<std::size_t>(i)];
    if (s.kind == UndoKind::Disposition) continue;
    redo(w, s);
    s.undone = false;
  }
}

}  // namespace

// Every step, not only those given back: after a SIGSTOP, which nobody can
// catch, whoever had the terminal meanwhile may have set any modes.
// In the foreground the modes are taken with every signal held, SIGTTOU
// too: one sent meanwhile waits for its handler, which gives the terminal
// back as for any stop, instead of stopping the program with the terminal
// raw.
// A job continued in the background (bg) must leave the shell its terminal:
// SIGTTOU, open and by its default, has the kernel stop the job at its first
// change of modes, before anything is drawn, until fg brings it back. A
// handler would only be told, and the job would draw on.
void takeTerminalAgain(WayBack& w) {
  {
    const AllSignalsHeld held;
    if (inTheForeground(w)) {
      redoAll(w);
      return;
    }
  }
  const AllSignalsHeld held(SIGTTOU);
  struct sigaction byDefault {};
  struct sigaction ours {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTTOU, &byDefault, &ours);
  redoAll(w);
  sigaction(SIGTTOU, &ours, nullptr);
}

}  // namespace giro
