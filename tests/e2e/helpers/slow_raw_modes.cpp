// Preloaded into the program: every change of the terminal to modes without
// echo takes 300 ms, so that a signal can be aimed at the moment the
// program takes its terminal again.

#include <dlfcn.h>
#include <termios.h>
#include <time.h>

extern "C" int tcsetattr(int fd, int when, const termios* modes) {
  using Real = int (*)(int, int, const termios*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
  if (!(modes->c_lflag & ECHO)) {
    timespec pause{0, 300'000'000};
    while (nanosleep(&pause, &pause) != 0) {
    }
  }
  return real(fd, when, modes);
}
