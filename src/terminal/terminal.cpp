#include "terminal/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace giro {

namespace {

termios rawModes(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the renderer's LF and CR mean just what they say
  raw.c_cflag |= CS8;
  // A blocking read returns as soon as one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

bool enterRawMode(Terminal& t) {
  termios found{};
  if (tcgetattr(t.in, &found) != 0) return false;
  const termios raw = rawModes(found);
  if (!pushUndoModes(t.wayBack, t.in, found, raw)) return false;
  // Started in the background, the program is stopped here until fg, and the
  // continue that brings it back interrupts the call: it is made again.
  for (;;) {
    if (tcsetattr(t.in, TCSAFLUSH, &raw) == 0) return true;
    if (errno != EINTR) return false;
  }
}

TerminalSize terminalSize(const Terminal& t) {
  winsize ws{};
  // A size of zero counts as unknown and gives the default 25 by 80.
  if (ioctl(t.out, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return {ws.ws_row, ws.ws_col};
}

}  // namespace giro
