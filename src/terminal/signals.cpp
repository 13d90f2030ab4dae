#include "terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>

namespace giro {

namespace {

// The handlers' state, and the only state of the program outside its
// records: the write end of the self-pipe, and the list a fatal fault gives
// back.
volatile sig_atomic_t signalWriteFd = -1;
WayBack* volatile fatalWayBack = nullptr;

// Besides these, SIGRTMIN..SIGRTMAX end the program by default.
constexpr int kEnding[] = {
    SIGTERM,   SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kStopping[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Faults of the program itself, or limits it ran into: acted on in the handler.
constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

bool among(const int* first, const int* last, int signal) { return std::find(first, last, signal) != last; }

void onSignal(int sig) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (signalWriteFd >= 0) [[maybe_unused]]
    auto n = write(signalWriteFd, &byte, 1);
  errno = savedErrno;
}

void onFatalSignal(int sig) {
  if (WayBack* w = fatalWayBack) {
    giveTerminalBack(*w, Scope::Everything);
    // The shell's word on the death goes on a line of its own.
    for (int i = w->count; i-- > 0;) {
      const UndoStep& s = w->steps[static_cast<std::size_t>(i)];
      if (s.kind == UndoKind::Bytes) [[maybe_unused]]
        auto n = write(s.target, "\r\n", 2);
    }
  }
  dieBy(sig);
}

// No SA_RESTART: a write the terminal does not take must come back with
// EINTR, so that the signal is seen. One call sets the handler and tells
// what was there, which is put back at once when it must stay; the caller
// holds every signal meanwhile, so that none reaches the handler then.
void install(WayBack& w, int sig, void (*handler)(int), bool keepIgnored) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (handler == onFatalSignal) {
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
  }
  struct sigaction found {};
  if (sigaction(sig, &action, &found) != 0) return;
  // Put back to SIG_IGN, a signal that came meanwhile is dropped, as it
  // would have been.
  if ((keepIgnored && found.sa_handler == SIG_IGN) || !pushUndoDisposition(w, sig, found))
    sigaction(sig, &found, nullptr);
}

}  // namespace

SignalKind kindOf(int signal) {
  if (among(std::begin(kStopping), std::end(kStopping), signal)) return SignalKind::Stopping;
  if (signal == SIGCONT) return SignalKind::Continue;
  if (signal == SIGWINCH) return SignalKind::Resize;
  return SignalKind::Ending;
}

int installSignalPipe(WayBack& w) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  signalWriteFd = fds[1];
  const AllSignalsHeld held;
  for (int sig : kEnding) install(w, sig, onSignal, true);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(w, sig, onSignal, true);
  install(w, SIGCONT, onSignal, false);
  install(w, SIGWINCH, onSignal, false);
  return fds[0];
}

int takeSignals(int pipeFd, int* out, int room) {
  int taken = 0;
  unsigned char bytes[64];
  while (taken < room) {
    const ssize_t n = read(pipeFd, bytes, static_cast<std::size_t>(std::min(room - taken, 64)));
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) out[taken++] = bytes[i];
  }
  return taken;
}

void armStopSignals(WayBack& w) {
  const AllSignalsHeld held;
  for (int sig : kStopping) install(w, sig, onSignal, true);
}

void armFatalSignals(WayBack& w) {
  fatalWayBack = &w;
  const AllSignalsHeld held;
  for (int sig : kFatal) install(w, sig, onFatalSignal, false);
}

void stopBy(int signal) {
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal, &stop, &ours);
  raise(signal);
  sigaction(signal, &ours, nullptr);
}

void dieBy(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace giro
