// The program run from an interactive shell, as a person runs it: stopped,
// continued in the background with bg, it leaves the shell its terminal,
// cooked and undrawn on, until fg brings it back to the foreground.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/process_table.h"
#include "support/e2e/consultation_play.h"

namespace giro::e2e {
namespace {

constexpr std::string_view kPrompt = "giro$ ";

// The shell's command line, interactive and without start-up files.
using ShellCommand = std::vector<std::string>;
const ShellCommand kDash = {"dash", "-i"};
const ShellCommand kBash = {"bash", "--norc", "--noprofile", "-i"};

SessionOptions interactiveShell(const ShellCommand& shell = kDash) {
  SessionOptions options;
  options.environment = trueColourTerminal();
  options.environment.push_back({"PS1", std::string(kPrompt)});
  options.command = shell;
  return options;
}

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// The shell's one child, once it has one.
int onlyChildOf(int shell) {
  int child = 0;
  eventually([&] {
    const std::vector<int> children = childrenOf(shell);
    child = children.size() == 1 ? children[0] : 0;
    return child != 0;
  });
  return child;
}

void typeLine(TmuxSession& tmux, std::string_view line) {
  tmux.sendText(line);
  tmux.sendKeys({"Enter"});
}

// ESC on the title: the program ends, and the shell tells its status, 0.
testing::AssertionResult endsWithStatusZero(TmuxSession& tmux, int shell) {
  tmux.sendKeys({"Escape"});
  if (!eventually([&] { return childrenOf(shell).empty(); }))
    return testing::AssertionFailure() << "the program did not end";
  typeLine(tmux, "echo st$?x");
  return cameAbout(
      tmux, [](const Capture& c) { return c.contains("st0x"); }, "the exit status 0");
}

TEST(ShellJob, ContinuedInTheBackgroundLeavesTheShellItsTerminalUntilFg) {
  TmuxSession tmux(interactiveShell());
  ASSERT_TRUE(tmux.waitForText(kPrompt));
  const auto cooked = tmux.modesAtStart();
  ASSERT_TRUE(cooked);

  typeLine(tmux, GIROSCOPIO_BINARY);
  ASSERT_TRUE(cameAbout(tmux, titleOnScreen, "the title"));
  const int shell = tmux.programPid();
  const int program = onlyChildOf(shell);
  ASSERT_NE(program, 0) << "the program is not the shell's one child";

  ASSERT_EQ(kill(program, SIGTSTP), 0);
  ASSERT_TRUE(eventually([&] { return statOf(program).state == 'T'; })) << "the program did not stop";
  const long switchesWhenStopped = switchesOf(program);
  typeLine(tmux, "bg");
  ASSERT_TRUE(eventually([&] {
    return switchesOf(program) != switchesWhenStopped && statOf(program).state == 'T';
  })) << "the program, continued in the background, runs on";
  typeLine(tmux, "echo hel\"\"lo");
  ASSERT_TRUE(cameAbout(
      tmux, [](const Capture& c) { return c.contains("hello"); }, "the shell's answer after bg"));
  EXPECT_EQ(tmux.paneModes(), *cooked) << "the terminal's modes while the shell has it";
  EXPECT_FALSE(titleOnScreen(settledScreen(tmux))) << "the program drew over the shell";

  typeLine(tmux, "fg");
  ASSERT_TRUE(cameAbout(tmux, titleOnScreen, "the title after fg"));
  ASSERT_TRUE(endsWithStatusZero(tmux, shell));
  EXPECT_EQ(tmux.paneModes(), *cooked) << "the terminal's modes after the end";
}

// Started with &, the program is stopped as soon as it would take the
// terminal; fg gives it the terminal, and it must take it then and play.
class StartedInTheBackground : public testing::TestWithParam<ShellCommand> {};

TEST_P(StartedInTheBackground, ThenBroughtForwardByFgShowsTheTitleAndEndsWithStatusZero) {
  if (!onPath(GetParam().front())) GTEST_SKIP() << GetParam().front() << " is not installed";
  TmuxSession tmux(interactiveShell(GetParam()));
  ASSERT_TRUE(tmux.waitForText(kPrompt));
  // The shell's own modes at its prompt (bash's line editor has its own).
  const std::string atThePrompt = tmux.paneModes();

  typeLine(tmux, std::string(GIROSCOPIO_BINARY) + " &");
  const int shell = tmux.programPid();
  const int program = onlyChildOf(shell);
  ASSERT_NE(program, 0) << "the program is not the shell's one child";
  ASSERT_TRUE(eventually([&] { return statOf(program).state == 'T'; }))
      << "the program in the background was not stopped";
  typeLine(tmux, "fg");
  ASSERT_TRUE(cameAbout(tmux, titleOnScreen, "the title after fg"));
  ASSERT_TRUE(endsWithStatusZero(tmux, shell));
  EXPECT_EQ(tmux.paneModes(), atThePrompt) << "the terminal's modes after the end";
}

INSTANTIATE_TEST_SUITE_P(Shells, StartedInTheBackground, testing::Values(kDash, kBash),
                         [](const testing::TestParamInfo<ShellCommand>& info) { return info.param.front(); });

}  // namespace
}  // namespace giro::e2e
