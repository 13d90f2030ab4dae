// Runs a program with the signals the C library keeps for itself (glibc:
// 32 and 33) at their default. A program started by glibc's posix_spawn,
// as the tests start tmux, finds them ignored, and no shell can undo that:
// the C library's sigaction refuses them, so the system call is made here.

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
#if defined(__linux__) && defined(__SIGRTMIN)
  struct {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    std::uint64_t mask;
  } byDefault{SIG_DFL, 0, nullptr, 0};
  for (int sig = __SIGRTMIN; sig < SIGRTMIN; ++sig)
    syscall(SYS_rt_sigaction, sig, &byDefault, nullptr, sizeof(std::uint64_t));
#endif
  execv(argv[1], argv + 1);
  std::perror(argv[1]);
  return 127;
}
