// Two whole consultations and ESC on the model, rendered as the terminal host
// renders them: at every wait that takes time, at every bell, and the last
// screen at the end. After every flush the terminal shows exactly what the
// screen drawn afresh on a cleared terminal shows, and the flush's cells
// went in reading order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/renderer.h"
#include "consultation/consultation.h"
#include "support/consultation_rig.h"
#include "support/consultation_scripts.h"
#include "support/fake_terminal.h"

namespace giro::test {
namespace {

struct Terminal {
  const char* what;
  RenderOptions options;
  bool consoleRule;
  bool restoresPen = true;  // ESC 8 brings back the saved pen, or keeps the current one
};

struct Watched {
  RenderOptions options;
  bool consoleRule = false;
  bool restoresPen = true;
  Renderer renderer;
  FakeTerminal term{kRows, kCols};
  int flushes = 0;
  std::string firstFault;

  FakeTerminal freshTerminal() const {
    FakeTerminal t(kRows, kCols);
    t.backgroundErase = options.backgroundErase;
    t.consoleRule = consoleRule;
    t.restoresPen = restoresPen;
    return t;
  }
};

void check(Watched& w, const Screen& s, const std::string& bytes, bool last) {
  ++w.flushes;
  // The order list grows over the whole session and a new flush may start again at the top, so
  // only the cells added from here on are checked for order.
  const std::size_t drawnBefore = w.term.order.size();
  feed(w.term, bytes);
  Renderer fresh;
  fresh.options = w.options;
  std::string whole;
  Screen shown = s;
  // The last screen was sent by renderFinal, which leaves colours to the terminal, so the one to
  // compare with must be drawn the same way.
  if (last) {
    renderFinal(fresh, shown, whole);
  } else {
    render(fresh, shown, whole);
  }
  FakeTerminal afresh = w.freshTerminal();
  feed(afresh, whole);
  std::string fault;
  if (!w.term.faults.empty()) fault = w.term.faults.front();
  if (fault.empty() && !afresh.faults.empty()) fault = "afresh: " + afresh.faults.front();
  if (fault.empty()) fault = firstDifference(w.term, afresh);
  if (fault.empty() &&
      !std::is_sorted(w.term.order.begin() + static_cast<long>(drawnBefore), w.term.order.end()))
    fault = "cells out of reading order";
  // In 24-bit colour the terminal shows the model's own display colours.
  if (fault.empty() && !last && w.options.depth == ColourDepth::TrueColour)
    fault = firstDifference(w.term, s, kRows);
  // A wrong cell may stay wrong in later flushes, so only the first fault is kept, with its flush
  // number and the screen.
  if (!fault.empty() && w.firstFault.empty())
    w.firstFault = "flush " + std::to_string(w.flushes) + ": " + fault + "\n" + screenText(s);
}

TEST(RendererConsultation, EveryFlushLeavesTheTerminalShowingTheScreen) {
  const std::vector<Terminal> terminals = {
      {"256 colours, bce", {ColourDepth::Cube256, true, false, true}, false},
      {"256 colours, no bce", {ColourDepth::Cube256, true, false, false}, false},
      {"24-bit colour, bce", {ColourDepth::TrueColour, true, false, true}, false},
      {"16 colours, no bce, ASCII", {ColourDepth::Ansi16, false, false, false}, false},
      {"the Linux console", {ColourDepth::LinuxConsole, true, true, true}, true},
      // Terminals differ on what ESC 8 restores: the screens must not hang on it.
      {"256 colours, bce, ESC 8 keeps the current pen",
       {ColourDepth::Cube256, true, false, true},
       false,
       false},
      {"the Linux console, ESC 8 keeps the current pen",
       {ColourDepth::LinuxConsole, true, true, true},
       true,
       false},
  };
  for (const Terminal& k : terminals) {
    SCOPED_TRACE(k.what);
    Rig rig;
    Watched w;
    w.options = w.renderer.options = k.options;
    w.consoleRule = k.consoleRule;
    w.restoresPen = k.restoresPen;
    w.term = w.freshTerminal();
    const auto flush = [&w](const Screen& s) {
      std::string out;
      render(w.renderer, s, out);
      check(w, s, out, false);
    };
    const auto keep = rig.host.onWait;
    rig.host.onWait = [&, keep](const Console& c, const Wait& wait) {
      keep(c, wait);
      if (wait.milliseconds != 0) flush(c.screen);
    };
    rig.con.host.bell = [&](Console& c) { flush(c.screen); };
    rig.con.host.close = [&](Console& c) {
      Screen last = c.screen;
      last.palette = kStandardPalette;
      last.cursorVisible = true;
      std::string out;
      renderFinal(w.renderer, last, out);
      check(w, last, out, true);
    };
    firstConsultation(rig.host);
    secondConsultation(rig.host);
    script(rig.host, {burst({charKey(kEsc)})});
    play([&] { runProgram(rig.con, 12345.67); });

    EXPECT_GT(w.flushes, 20);
    EXPECT_EQ(w.firstFault, "");
    EXPECT_TRUE(w.term.cursorShown);
    EXPECT_FALSE(w.term.fg || w.term.bg) << "the terminal's own colours at the end";
  }
}

}  // namespace
}  // namespace giro::test
