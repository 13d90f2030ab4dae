#include "terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace giro {

namespace {

// The write end of the self-pipe: the one thing a handler may touch.
volatile sig_atomic_t signalWriteFd = -1;

void onSignal(int sig) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (signalWriteFd >= 0) [[maybe_unused]]
    auto n = write(signalWriteFd, &byte, 1);
  errno = savedErrno;
}

// Besides stop, continue and resize, every signal whose default ends the
// program: it must give the terminal back first.
constexpr int kHandled[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                            SIGALRM, SIGVTALRM, SIGPROF, SIGTSTP, SIGCONT, SIGWINCH};

void handle(int sig) {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

}  // namespace

int installSignalPipe() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  signalWriteFd = fds[1];
  for (int sig : kHandled) handle(sig);
  return fds[0];
}

int takeSignal(int pipeFd) {
  unsigned char byte = 0;
  return read(pipeFd, &byte, 1) == 1 ? byte : 0;
}

void stopHere() {
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  handle(SIGTSTP);
}

}  // namespace giro
