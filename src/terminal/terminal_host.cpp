#include "terminal/terminal_host.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "terminal/signals.h"
#include "terminal/terminal_io.h"
#include "terminal/terminfo.h"

namespace giro {

namespace {

[[noreturn]] void endBySignal(TerminalHost& h, const Console& con, int sig);

// A terminal that took nothing for too long gets the whole screen next time;
// one that failed is gone.
SendResult send(TerminalHost& h, std::string_view bytes,
                std::optional<std::int64_t> deadlineMs = std::nullopt) {
  const SendResult sent = sendOutput(h.terminal.out, h.signals, bytes, deadlineMs);
  h.outputStuck = sent != SendResult::Sent;
  if (sent != SendResult::Sent) invalidateRenderer(h.renderer);
  return sent;
}

void flush(TerminalHost& h, const Console& con) {
  render(h.renderer, con.screen, h.output);
  if (h.output.empty()) return;
  const SendResult sent = send(h, h.output);
  h.output.clear();
  // Nobody is left to play.
  if (sent == SendResult::Gone) endBySignal(h, con, SIGHUP);
}

// The first screen goes out with what the type's name tells, the entry read
// only then, off the way to it: when the entry tells otherwise, the screen is
// drawn again in full at once.
void readTerminfoEntry(TerminalHost& h, const Console& con) {
  h.entryRead = true;
  const TerminfoAnswer answer = lookUpTerminfo(h.type.term.c_str());
  h.terminfoReader = answer.readerToReap;
  const RenderOptions options = renderOptionsFor(h.type, answer.facts);
  if (options == h.renderer.options) return;
  h.renderer.options = options;
  invalidateRenderer(h.renderer);
  flush(h, con);
}

// The last screen in the standard colours, the cursor shown, then every mode
// back. A terminal that is not reading gets no last screen, only what waits
// for it dropped.
void giveBack(TerminalHost& h, const Console& con, std::optional<std::int64_t> deadlineMs = std::nullopt) {
  if (h.givenBack) return;
  h.givenBack = true;
  if (!h.outputStuck) {
    Screen& last = *h.lastScreen;
    last = con.screen;
    last.palette = kStandardPalette;
    last.cursorVisible = true;
    // What a bell put in the output goes first: the renderer counts it as shown.
    renderFinal(h.renderer, last, h.output);
    if (send(h, h.output, deadlineMs) == SendResult::Sent) bytesGivenBack(h.terminal.wayBack, h.terminal.out);
    h.output.clear();
  }
  if (h.outputStuck) tcflush(h.terminal.out, TCOFLUSH);
  giveTerminalBack(h.terminal.wayBack, Scope::Everything);
}

[[noreturn]] void endBySignal(TerminalHost& h, const Console& con, int sig) {
  giveBack(h, con, nowMs() + kLastScreenMilliseconds);
  dieBy(sig);
}

void queueKeys(Console& con, std::vector<std::string>& keys) {
  for (auto& key : keys) typeKey(con, std::move(key));
  keys.clear();
}

void takeInput(TerminalHost& h, Console& con, bool knownReady = false) {
  std::string bytes;
  std::vector<std::string> keys;
  for (;;) {
    const ReadResult got = readInput(h.terminal.in, h.signals, bytes, knownReady);
    knownReady = false;
    if (got == ReadResult::Nothing) break;
    // The terminal has gone away: nobody is left to play.
    if (got == ReadResult::HungUp) endBySignal(h, con, SIGHUP);
    pushBytes(h.decoder, bytes, nowMs(), keys);
    queueKeys(con, keys);
    if (got == ReadResult::AllBytes) break;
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
  takeTerminalAgain(h.terminal.wayBack);
  readWindowSize(h);
}

void suspend(TerminalHost& h, int sig) {
  giveTerminalBack(h.terminal.wayBack, Scope::Terminal);
  // The shell goes on below the screen.
  if (!h.outputStuck) {
    const int bottom = std::min(h.renderer.termRows, kRows);
    send(h, "\x1b[" + std::to_string(bottom) + ";1H\r\n", nowMs() + kLastScreenMilliseconds);
  }
  if (h.outputStuck) tcflush(h.terminal.out, TCOFLUSH);
  stopBy(sig);
  // Taken again here, not only on SIGCONT: the kernel discards the stop of an
  // orphaned process group (no job-control shell above us), and then no
  // SIGCONT ever comes.
  takeTerminalAgain(h);
}

void actOnSignal(TerminalHost& h, const Console& con, int sig) {
  switch (kindOf(sig)) {
    case SignalKind::Resize:
      readWindowSize(h);
      break;
    case SignalKind::Continue:
      // The terminal may show anything now, in any mode, at any size.
      takeTerminalAgain(h);
      break;
    case SignalKind::Stopping:
      suspend(h, sig);
      break;
    case SignalKind::ChildEnded:
      if (h.terminfoReader != 0 && reapReader(h.terminfoReader)) h.terminfoReader = 0;
      break;
    case SignalKind::Ending:
      endBySignal(h, con, sig);
  }
}

// Acts on the signals that came (taken with the input), then shows the
// screen once as it now must be; again for those that come while it is
// being shown.
// A stop is acted on only when no continue has come after it: the kernel
// would have let it go by, and nothing would continue the program.
void actOnSignals(TerminalHost& h, Console& con) {
  std::vector<int>& waiting = h.signals.taken;
  while (!waiting.empty()) {
    if (kindOf(waiting.front()) == SignalKind::Stopping) takeSignalsNow(h.signals);
    dropStopsBeforeAContinue(waiting);
    const int sig = waiting.front();
    waiting.erase(waiting.begin());
    actOnSignal(h, con, sig);
    if (waiting.empty()) flush(h, con);
  }
}

// A wait of no time shows nothing: the screen goes out at the next wait that
// takes time, drawn as it is then, so that what was drawn over meanwhile
// (the opening lines under the title) costs nothing.
int waitOnTerminal(TerminalHost& h, Console& con, Wait w) {
  if (w.milliseconds != 0) {
    flush(h, con);
    if (!h.entryRead) readTerminfoEntry(h, con);
  }
  const std::int64_t start = nowMs();
  const std::optional<std::int64_t> end =
      w.milliseconds < 0 ? std::nullopt : std::optional<std::int64_t>(start + w.milliseconds);
  // A wait that takes time starts with its sleep, which ends at once for
  // input already waiting; one of no time, or with something to act on,
  // looks first.
  bool inputWaits = false;
  bool look = w.milliseconds == 0 || !h.signals.taken.empty() || (w.untilKey && !con.typeAhead.empty());
  for (;;) {
    if (look) {
      takeInput(h, con, inputWaits);
      actOnSignals(h, con);
      if (w.untilKey && !con.typeAhead.empty()) break;
      if (end && nowMs() >= *end) break;
    }
    look = true;
    std::optional<std::int64_t> wake = end;
    if (auto d = decoderDeadline(h.decoder)) wake = wake ? std::min(*wake, *d) : *d;
    inputWaits = sleepOnTerminal(h.terminal.in, false, h.signals, wake);
  }
  return static_cast<int>(nowMs() - start);
}

}  // namespace

bool openTerminalHost(TerminalHost& h, Console& con, const TerminalType& type) {
  h.lastScreen = std::make_unique<Screen>();
  h.signals.pipe = installSignalPipe(h.terminal.wayBack);
  // The renderer hides the cursor and sets colours from its first render on.
  if (h.signals.pipe < 0 || !enterRawMode(h.terminal) ||
      !pushUndoBytes(h.terminal.wayBack, h.terminal.out, kScreenBack)) {
    giveTerminalBack(h.terminal.wayBack, Scope::Everything);
    return false;
  }
  armStopSignals(h.terminal.wayBack);
  armFatalSignals(h.terminal.wayBack);
  warnBeforeTheCpuLimit();
  h.type = type;
  h.renderer.options = renderOptionsFor(type, TerminfoFacts{});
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
