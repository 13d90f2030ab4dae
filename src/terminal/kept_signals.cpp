/*
 * Reads and sets the dispositions of the signals from __SIGRTMIN up to SIGRTMIN by raw system
 * calls. takeKeptSignals gives them a model signal's record and notes each on the way back; the
 * other functions return them to default or unblock one. Without the system call, the stubs do
 * nothing and report false.
 */
#include "terminal/kept_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstdint>

#if defined(__linux__) && defined(__SIGRTMIN) && (defined(__x86_64__) || defined(__aarch64__))
#include <sys/syscall.h>
#define GIRO_KERNEL_SIGACTION 1
#endif

namespace giro {

#ifdef GIRO_KERNEL_SIGACTION

namespace {

// The kernel's own record of a disposition on these machines, and its mask
// of signals 1..64.
struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  std::uint64_t mask;
};

bool kernelAction(int sig, const KernelAction* set, KernelAction* found) {
  return syscall(SYS_rt_sigaction, sig, set, found, sizeof(std::uint64_t)) == 0;
}

bool kept(int sig) { return sig >= __SIGRTMIN && sig < SIGRTMIN; }

bool withHandler(const KernelAction& a) { return a.handler != SIG_DFL && a.handler != SIG_IGN; }

}  // namespace

void takeKeptSignals(WayBack& w, int model) {
  KernelAction wanted{};
  // The model's handler must be installed before this call, or nothing is taken. Its whole record
  // is copied, because the kernel needs the flags and restorer that go with the handler.
  if (!kernelAction(model, nullptr, &wanted) || !withHandler(wanted)) return;
  for (int sig = __SIGRTMIN; sig < SIGRTMIN; ++sig) {
    KernelAction found{};
    if (!kernelAction(sig, nullptr, &found) || found.handler != SIG_DFL) continue;
    if (!kernelAction(sig, &wanted, nullptr)) continue;
    struct sigaction asFound {};
    asFound.sa_handler = SIG_DFL;
    sigemptyset(&asFound.sa_mask);
    // Pushed only once the new disposition is set, so the way back lists no signal left unchanged
    // here.
    pushUndoDisposition(w, sig, asFound);
  }
}

void putKeptSignalsToDefault() {
  for (int sig = __SIGRTMIN; sig < SIGRTMIN; ++sig) keptSignalToDefault(sig);
}

bool keptSignalToDefault(int sig) {
  if (!kept(sig)) return false;
  KernelAction now{};
  if (!kernelAction(sig, nullptr, &now)) return false;
  // An ignored signal also counts as done and stays ignored.
  if (!withHandler(now)) return true;
  const KernelAction byDefault{SIG_DFL, 0, nullptr, 0};
  return kernelAction(sig, &byDefault, nullptr);
}

// Only a default is ever found and kept (takeKeptSignals leaves a handler of
// the library's own alone).
bool putBackKeptSignal(int sig, const FoundDisposition& found) {
  if (!kept(sig) || found.handler != SIG_DFL) return false;
  return keptSignalToDefault(sig);
}

void unblockKeptSignal(int sig) {
  if (!kept(sig)) return;
  // Signal n is bit n - 1 of the kernel's mask, so 32 gives bit 31.
  const std::uint64_t only = std::uint64_t{1} << (sig - 1);
  syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, &only, nullptr, sizeof only);
}

#else

void takeKeptSignals(WayBack&, int) {}
void putKeptSignalsToDefault() {}
bool keptSignalToDefault(int) { return false; }
bool putBackKeptSignal(int, const FoundDisposition&) { return false; }
void unblockKeptSignal(int) {}

#endif

}  // namespace giro
