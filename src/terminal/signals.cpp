#include "terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <tuple>

#include "terminal/kept_signals.h"
#include "terminal/pipe.h"

namespace giro {

namespace {

// The handlers' state, and the only state of the program outside its
// records: the write end of the self-pipe, the list a fatal fault gives
// back, and the stack the fault's handler runs on (the fault may be that the
// program's own stack ran out).
volatile sig_atomic_t signalWriteFd = -1;
WayBack* volatile fatalWayBack = nullptr;
constexpr std::size_t kFaultStackSize = 64 * 1024;
alignas(16) char faultStack[kFaultStackSize];

static_assert(kMostDispositions >= kMostHandledSignals, "a disposition kept for every signal handled");
static_assert(std::tuple_size_v<decltype(WayBack::steps)> >= kMostDispositions + kMostModes,
              "a step for every disposition and every modes kept");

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

struct Handling {
  void (*handler)(int);
  int flags;
  bool holdsAll;  // every signal held while the handler runs
};

// No SA_RESTART: a write the terminal does not take must come back with
// EINTR, so that the signal is seen.
constexpr Handling kThroughThePipe{onSignal, 0, false};
// Only the end of a child, not its stops and continues.
constexpr Handling kChildEnded{onSignal, SA_NOCLDSTOP, false};
// On a stack of its own; nothing else runs while it gives the terminal back.
constexpr Handling kFatal{onFatalSignal, SA_ONSTACK, true};

// One call sets the handler and tells what was there, which is put back at
// once when it must stay ignored; the caller holds every signal meanwhile,
// so that none reaches the handler then. When the way back has no room left
// the handler stays all the same, without its disposition kept: then the
// signal still gives the terminal back, and only a program that goes on
// after giving it back (none does) would miss the disposition.
void install(WayBack& w, int sig, const Handling& how, bool keepIgnored) {
  struct sigaction action {};
  action.sa_handler = how.handler;
  action.sa_flags = how.flags;
  if (how.holdsAll) {
    sigfillset(&action.sa_mask);
  } else {
    sigemptyset(&action.sa_mask);
  }
  struct sigaction found {};
  if (sigaction(sig, &action, &found) != 0) return;
  // Put back to SIG_IGN, a signal that came meanwhile is dropped, as it
  // would have been.
  if (keepIgnored && found.sa_handler == SIG_IGN) {
    sigaction(sig, &found, nullptr);
    return;
  }
  pushUndoDisposition(w, sig, found);
}

}  // namespace

SignalKind kindOf(int signal) {
  if (among(std::begin(kStoppingSignals), std::end(kStoppingSignals), signal)) return SignalKind::Stopping;
  if (signal == SIGCONT) return SignalKind::Continue;
  if (signal == SIGWINCH) return SignalKind::Resize;
  if (signal == SIGCHLD) return SignalKind::ChildEnded;
  return SignalKind::Ending;
}

void dropStopsBeforeAContinue(std::vector<int>& signals) {
  const auto lastContinue = std::find_if(signals.rbegin(), signals.rend(),
                                         [](int sig) { return kindOf(sig) == SignalKind::Continue; });
  if (lastContinue == signals.rend()) return;
  const auto end = lastContinue.base() - 1;
  signals.erase(std::remove_if(signals.begin(), end,
                               [](int sig) {
                                 const SignalKind kind = kindOf(sig);
                                 return kind == SignalKind::Stopping || kind == SignalKind::Continue;
                               }),
                end);
}

int installSignalPipe(WayBack& w) {
  int fds[2];
  if (!openPipe(fds, true)) return -1;
  signalWriteFd = fds[1];
  const AllSignalsHeld held;
  for (int sig : kEndingSignals) install(w, sig, kThroughThePipe, true);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(w, sig, kThroughThePipe, true);
#endif
  install(w, SIGCONT, kThroughThePipe, false);
  install(w, SIGWINCH, kThroughThePipe, false);
  // Ignored, the system reaps children itself.
  install(w, SIGCHLD, kChildEnded, true);
  takeKeptSignals(w, SIGCONT);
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
  for (int sig : kStoppingSignals) install(w, sig, kThroughThePipe, true);
}

void armFatalSignals(WayBack& w) {
  stack_t stack{};
  stack.ss_sp = faultStack;
  stack.ss_size = sizeof faultStack;
  sigaltstack(&stack, nullptr);
  fatalWayBack = &w;
  const AllSignalsHeld held;
  for (int sig : kFatalSignals) install(w, sig, kFatal, false);
}

void forgetHandlersInChild() {
  fatalWayBack = nullptr;
  const int pipeEnd = signalWriteFd;
  signalWriteFd = -1;
  if (pipeEnd >= 0) close(pipeEnd);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int sig = 1; sig < kFirstSignalBeyond; ++sig) {
    struct sigaction now {};
    if (sig == SIGKILL || sig == SIGSTOP || sigaction(sig, nullptr, &now) != 0) continue;
    if (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN) sigaction(sig, &byDefault, nullptr);
  }
  putKeptSignalsToDefault();
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

unsigned long long cpuSoftLimitFor(unsigned long long soft, unsigned long long hard,
                                   unsigned long long unlimited) {
  if (soft != hard || hard == unlimited || hard < 2) return soft;
  return hard - 1;
}

void warnBeforeTheCpuLimit() {
  rlimit cpu{};
  if (getrlimit(RLIMIT_CPU, &cpu) != 0) return;
  const auto soft = static_cast<rlim_t>(cpuSoftLimitFor(cpu.rlim_cur, cpu.rlim_max, RLIM_INFINITY));
  if (soft == cpu.rlim_cur) return;
  cpu.rlim_cur = soft;
  setrlimit(RLIMIT_CPU, &cpu);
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
  if (sigaction(signal, &byDefault, nullptr) != 0) keptSignalToDefault(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  unblockKeptSignal(signal);
  // raise refuses a signal the C library keeps; kill does not.
  if (raise(signal) != 0) kill(getpid(), signal);
  _exit(128 + signal);
}

}  // namespace giro
