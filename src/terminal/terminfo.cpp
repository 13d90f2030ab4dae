#include "terminal/terminfo.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "terminal/pipe.h"
#include "terminal/signals.h"

namespace giro {

namespace {

// The names the library goes by on each system, the likeliest first, and
// the functions of it the program calls.
constexpr const char* kTerminfoLibraries[] = {
#if defined(__APPLE__)
    "libncurses.dylib",
    "libncurses.5.4.dylib",
#elif defined(__FreeBSD__) || defined(__DragonFly__)
    "libtinfow.so.9",
    "libncursesw.so.9",
    "libtinfo.so.9",
    "libncurses.so.9",
#elif defined(__OpenBSD__) || defined(__NetBSD__)
    "libterminfo.so",
    "libcurses.so",
#else
    "libtinfo.so.6", "libtinfow.so.6", "libncursesw.so.6", "libncurses.so.6", "libtinfo.so.5",
#endif
};
using SetupTerm = int (*)(const char*, int, int*);
using GetFlag = int (*)(const char*);
using GetString = char* (*)(const char*);
// What tigetstr gives for a name that is not a string capability.
const char* const kNotAString = reinterpret_cast<char*>(-1);

TerminfoFacts readEntry(const char* term) {
  TerminfoFacts facts;
  void* library = nullptr;
  for (const char* name : kTerminfoLibraries)
    if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
  if (library == nullptr) return facts;
  const auto setupTerm = reinterpret_cast<SetupTerm>(dlsym(library, "setupterm"));
  const auto flag = reinterpret_cast<GetFlag>(dlsym(library, "tigetflag"));
  const auto string = reinterpret_cast<GetString>(dlsym(library, "tigetstr"));
  int status = 0;
  // With a status to fill in, a type without an entry is no error message.
  if (!setupTerm || !flag || !string || setupTerm(term, STDOUT_FILENO, &status) != 0 || status != 1)
    return facts;
  facts.found = true;
  facts.directColour = flag("RGB") > 0 || flag("Tc") > 0;
  facts.backgroundErase = flag("bce") > 0;
  const char* ech = string("ech");
  facts.eraseCharacters = ech != nullptr && ech != kNotAString;
  return facts;
}

// A terminfo file that never answers (a FIFO, a hung mount) must not hold
// the program: past this, the built-in table answers alone.
constexpr std::chrono::milliseconds kAnswerWait{300};

// The reader's answer, or false when none came in time.
bool awaitAnswer(int fd, unsigned char (&answer)[4]) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + kAnswerWait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left < 0) return false;
    pollfd in{fd, POLLIN, 0};
    const int ready = poll(&in, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    return ready == 1 && read(fd, answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
  }
}

}  // namespace

TerminfoAnswer lookUpTerminfo(const char* term) {
  if (term == nullptr) return {};
  int fds[2];
  if (!openPipe(fds, false)) return {};
  // Until the reader has put every handler back to its default, no signal
  // may reach it: each would act on the program's behalf.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t reader = fork();
  if (reader == 0) {
    forgetHandlersInChild();
    const TerminfoFacts facts = readEntry(term);
    const unsigned char answer[4] = {facts.found, facts.directColour, facts.backgroundErase,
                                     facts.eraseCharacters};
    [[maybe_unused]] auto n = write(fds[1], answer, sizeof answer);
    _exit(0);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(fds[1]);
  TerminfoAnswer got;
  unsigned char answer[4];
  if (reader > 0 && awaitAnswer(fds[0], answer)) {
    got.facts = {answer[0] != 0, answer[1] != 0, answer[2] != 0, answer[3] != 0};
    // It ends as soon as it has answered.
    while (waitpid(reader, nullptr, 0) < 0 && errno == EINTR) {
    }
  } else if (reader > 0) {
    // One stuck on a hung mount may take its time to go: it is reaped once
    // it has.
    kill(reader, SIGKILL);
    if (!reapReader(reader)) got.readerToReap = reader;
  }
  close(fds[0]);
  return got;
}

bool reapReader(int reader) {
  for (;;) {
    const pid_t reaped = waitpid(reader, nullptr, WNOHANG);
    if (reaped < 0 && errno == EINTR) continue;
    // ECHILD: the system reaped it (SIGCHLD ignored) or somebody did.
    return reaped == reader || (reaped < 0 && errno == ECHILD);
  }
}

}  // namespace giro
