// The command line in a real terminal: --help and --version answer and
// leave the terminal alone; any other argument changes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e/consultation_play.h"

namespace giro::e2e {
namespace {

// Each argument gets a session of its own, and waiting for the exit without sending a key shows
// that the program answers and ends by itself.
TEST(CommandLine, HelpAndVersionAnswerWithoutTakingTheTerminal) {
  struct Case {
    const char* argument;
    const char* firstLine;
  };
  for (const Case& c : {Case{"--help", "Usage: giroscopio [--help | --version]"},
                        Case{"--version", "giroscopio " GIROSCOPIO_VERSION}}) {
    SCOPED_TRACE(c.argument);
    SessionOptions options = programSession();
    options.command.push_back(c.argument);
    TmuxSession tmux(options);
    ASSERT_TRUE(tmux.waitForExit());
    EXPECT_EQ(tmux.exitStatus(), 0);
    EXPECT_TRUE(modesKept(tmux));
    const Capture cap = tmux.capture();
    // Only as many characters as the expected line has are compared, so the blanks that fill the
    // row up to column 80 do not count.
    EXPECT_EQ(textAt(cap, 1, 1, 80).substr(0, std::string(c.firstLine).size()), c.firstLine) << cap.text();
    EXPECT_TRUE(tmux.cursor().visible);
    EXPECT_FALSE(bellRang(tmux));
  }
}

TEST(CommandLine, OtherArgumentsAreIgnored) {
  SessionOptions options = programSession();
  // All four go on one command line, so a single run has to pass over the short and the upper-case
  // help spellings too.
  for (const char* argument : {"foo", "-h", "--HELP", "--"}) options.command.push_back(argument);
  TmuxSession tmux(options);
  ASSERT_TRUE(tmux.waitForText(kTitlePrompt));
  EXPECT_TRUE(titleOnScreen(tmux.capture()));
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_TRUE(modesKept(tmux));
}

}  // namespace
}  // namespace giro::e2e
