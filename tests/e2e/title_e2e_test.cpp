// The title screen of the real program in a real terminal: what it shows at
// each colour depth, and how the program leaves from it.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/e2e/consultation_play.h"
#include "support/expected_screens.h"

namespace giro::e2e {
namespace {

struct Terminal {
  const char* name;
  Environment environment;
  ColourDepth depth;
};

TEST(TitleScreen, DrawnCellByCellAtEachColourDepth) {
  const Terminal terminals[] = {
      {"24-bit colour", trueColourTerminal(), ColourDepth::TrueColour},
      {"256 colours", {{"TERM", "tmux-256color"}, {"LANG", "C.UTF-8"}}, ColourDepth::Cube256},
      {"16 colours", {{"TERM", "screen"}, {"LANG", "C.UTF-8"}}, ColourDepth::Ansi16},
  };
  const Picture title = titlePicture(kBlue);
  for (const Terminal& terminal : terminals) {
    SCOPED_TRACE(terminal.name);
    TmuxSession tmux(programSession(terminal.environment));
    Capture cap;
    const bool drawn = tmux.waitFor(
        [&](const Capture& c) { return pictureFaults(c, title, terminal.depth).empty(); }, 10s, &cap);
    EXPECT_TRUE(drawn) << listed(pictureFaults(cap, title, terminal.depth)) << "\n" << cap.text();
    EXPECT_EQ(cap.text(), test::expectedScreen("title"));
    EXPECT_FALSE(tmux.cursor().visible);
  }
}

TEST(TitleScreen, EscEndsTheProgramLeavingTheLastScreenInStandardColours) {
  TmuxSession tmux(programSession());
  ASSERT_TRUE(tmux.waitForText(kTitlePrompt));
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);

  // Black and light grey are the terminal's defaults and the rest its 16,
  // so that its theme, dark or light, suits them all.
  const Capture cap = tmux.capture();
  Picture last = titlePicture(kBlack);
  last.ownColours = true;
  EXPECT_EQ(pictureFaults(cap, last, ColourDepth::TrueColour), std::vector<std::string>{}) << cap.text();
  const CursorState cursor = tmux.cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, 3);
  EXPECT_EQ(cursor.col, 1);
  EXPECT_TRUE(modesKept(tmux));
  EXPECT_FALSE(bellRang(tmux));
}

TEST(TitleScreen, AnyOtherKeyBeepsAndOpensTheCardWithoutTypingIntoIt) {
  for (const char* key : {"x", "F1", "Up"}) {
    SCOPED_TRACE(key);
    TmuxSession tmux(programSession());
    ASSERT_TRUE(tmux.waitForText(kTitlePrompt));
    EXPECT_FALSE(bellRang(tmux));
    tmux.sendKeys({key});
    EXPECT_TRUE(tmux.waitForText("    NOME: "));
    EXPECT_TRUE(waitForBell(tmux));
    // The title's key is not handed on: the first letter typed comes first.
    tmux.sendText("y");
    Capture cap;
    EXPECT_TRUE(tmux.waitFor([](const Capture& c) { return trimmedRow(c, 5) == "    NOME: y"; }, 10s, &cap))
        << cap.text();
  }
}

TEST(TitleScreen, SigtermGivesTheTerminalBack) {
  TmuxSession tmux(programSession());
  ASSERT_TRUE(tmux.waitForText(kTitlePrompt));
  tmux.signalProgram(SIGTERM);
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 128 + SIGTERM);
  EXPECT_TRUE(tmux.cursor().visible);
  EXPECT_TRUE(tmux.capture().contains(kTitlePrompt));
  EXPECT_TRUE(modesKept(tmux));
}

}  // namespace
}  // namespace giro::e2e
