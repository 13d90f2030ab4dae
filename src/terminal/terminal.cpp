#include "terminal/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace giro {

namespace {

// What a fatal fault still needs to give the terminal back: kept where a
// signal handler can reach it.
struct Emergency {
  volatile sig_atomic_t armed = 0;
  int fd = 0;
  int outFd = 1;
  termios modes{};
};
Emergency emergency;

void onFatalFault(int sig) {
  if (emergency.armed) {
    static const char kReset[] = "\x1b[0m\x1b[?25h\r\n";
    [[maybe_unused]] auto written = write(emergency.outFd, kReset, sizeof kReset - 1);
    tcsetattr(emergency.fd, TCSANOW, &emergency.modes);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

termios rawModes(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the renderer's LF and CR mean just what they say
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

bool enterRawMode(Terminal& t) {
  if (tcgetattr(t.in, &t.found) != 0) return false;
  const termios raw = rawModes(t.found);
  if (tcsetattr(t.in, TCSAFLUSH, &raw) != 0) return false;
  t.raw = true;
  emergency.fd = t.in;
  emergency.outFd = t.out;
  emergency.modes = t.found;
  emergency.armed = 1;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ})
    signal(sig, onFatalFault);
  t.undo.push_back([&t] {
    tcsetattr(t.in, TCSADRAIN, &t.found);
    emergency.armed = 0;
    t.raw = false;
  });
  return true;
}

void reenterRawMode(Terminal& t) {
  if (!t.raw) return;
  const termios raw = rawModes(t.found);
  tcsetattr(t.in, TCSANOW, &raw);
}

void restoreTerminal(Terminal& t) {
  while (!t.undo.empty()) {
    auto step = std::move(t.undo.back());
    t.undo.pop_back();
    step();
  }
}

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone; nothing more can be shown
    }
  }
}

TerminalSize terminalSize(const Terminal& t) {
  winsize ws{};
  if (ioctl(t.out, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return {ws.ws_row, ws.ws_col};
}

}  // namespace giro
