#include "terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "terminal/signals.h"

namespace giro {

namespace {

constexpr std::size_t kReadChunk = 4096;

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void flush(TerminalHost& h, const Console& con) {
  render(h.renderer, con.screen, h.output);
  if (h.output.empty()) return;
  writeAll(h.terminal.out, h.output);
  h.output.clear();
}

// The last screen in the standard colours, the cursor shown, the modes back.
void giveBack(TerminalHost& h, const Console& con) {
  if (h.givenBack) return;
  h.givenBack = true;
  Screen last = con.screen;
  last.palette = kStandardPalette;
  last.cursorVisible = true;
  renderFinal(h.renderer, last, h.output);
  writeAll(h.terminal.out, h.output);
  h.output.clear();
  restoreTerminal(h.terminal);
}

void queueKeys(Console& con, std::vector<std::string>& keys) {
  for (auto& key : keys) typeKey(con, std::move(key));
  keys.clear();
}

void takeInput(TerminalHost& h, Console& con) {
  char buffer[kReadChunk];
  std::vector<std::string> keys;
  for (;;) {
    pollfd in{h.terminal.in, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || !(in.revents & (POLLIN | POLLHUP | POLLERR))) break;
    const ssize_t n = read(h.terminal.in, buffer, sizeof buffer);
    if (n <= 0) {
      // The terminal has gone away: nobody is left to play.
      giveBack(h, con);
      std::_Exit(128 + SIGHUP);
    }
    pushBytes(h.decoder, std::string_view(buffer, static_cast<std::size_t>(n)), nowMs(), keys);
    queueKeys(con, keys);
  }
  expire(h.decoder, nowMs(), keys);
  queueKeys(con, keys);
}

// The next render redraws in full at the window's size now.
void readWindowSize(TerminalHost& h) {
  const TerminalSize size = terminalSize(h.terminal);
  resizeRenderer(h.renderer, size.rows, size.cols);
}

// The window may have changed while the program was stopped: its SIGWINCH
// went to the shell.
void takeTerminalAgain(TerminalHost& h) {
  reenterRawMode(h.terminal);
  readWindowSize(h);
}

void suspend(TerminalHost& h) {
  std::string out = "\x1b[0m\x1b[?25h";
  const int bottom = std::min(h.renderer.termRows, kRows);
  out += "\x1b[" + std::to_string(bottom) + ";1H\r\n";
  writeAll(h.terminal.out, out);
  tcsetattr(h.terminal.in, TCSADRAIN, &h.terminal.found);
  stopHere();
  // Taken again here, not only on SIGCONT: the kernel discards the stop of an
  // orphaned process group (no job-control shell above us), and then no
  // SIGCONT ever comes.
  takeTerminalAgain(h);
}

// Acts on the signals that came, then shows the screen once as it now must be.
void actOnSignals(TerminalHost& h, Console& con) {
  bool any = false;
  while (int sig = takeSignal(h.signalFd)) {
    any = true;
    switch (sig) {
      case SIGWINCH:
        readWindowSize(h);
        break;
      case SIGCONT:
        // The terminal may show anything now, in any mode, at any size.
        takeTerminalAgain(h);
        break;
      case SIGTSTP:
        suspend(h);
        break;
      default:  // every other signal that would end the program
        giveBack(h, con);
        std::exit(128 + sig);
    }
  }
  if (any) flush(h, con);
}

int waitOnTerminal(TerminalHost& h, Console& con, Wait w) {
  flush(h, con);
  const std::int64_t start = nowMs();
  const std::optional<std::int64_t> end =
      w.milliseconds < 0 ? std::nullopt : std::optional<std::int64_t>(start + w.milliseconds);
  for (;;) {
    takeInput(h, con);
    actOnSignals(h, con);
    const std::int64_t now = nowMs();
    if (w.untilKey && !con.typeAhead.empty()) break;
    if (end && now >= *end) break;

    std::optional<std::int64_t> wake = end;
    if (auto d = decoderDeadline(h.decoder)) wake = wake ? std::min(*wake, *d) : *d;
    const int timeout = wake ? static_cast<int>(std::max<std::int64_t>(0, *wake - now)) : -1;
    pollfd fds[2] = {{h.terminal.in, POLLIN, 0}, {h.signalFd, POLLIN, 0}};
    poll(fds, 2, timeout);
  }
  return static_cast<int>(nowMs() - start);
}

}  // namespace

bool openTerminalHost(TerminalHost& h, Console& con, const RenderOptions& options) {
  h.signalFd = installSignalPipe();
  if (h.signalFd < 0 || !enterRawMode(h.terminal)) return false;
  h.renderer.options = options;
  readWindowSize(h);

  con.host.wait = [&h](Console& c, Wait w) { return waitOnTerminal(h, c, w); };
  con.host.bell = [&h](Console& c) {
    render(h.renderer, c.screen, h.output);
    h.output += '\a';
  };
  con.host.close = [&h](Console& c) { giveBack(h, c); };
  con.host.exit = [&h](Console& c, int status) {
    giveBack(h, c);
    std::exit(status);
  };
  return true;
}

}  // namespace giro
