// The program run from an interactive shell, as a person runs it: stopped,
// continued in the background with bg, it leaves the shell its terminal,
// cooked and undrawn on, until fg brings it back to the foreground.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e/consultation_play.h"

namespace giro::e2e {
namespace {

constexpr std::string_view kPrompt = "giro$ ";

SessionOptions interactiveShell() {
  SessionOptions options;
  options.environment = trueColourTerminal();
  options.environment.push_back({"PS1", std::string(kPrompt)});
  options.command = {"dash", "-i"};
  return options;
}

// The pid and state letter of /proc/PID/stat, past the command's name.
struct ProcessStat {
  int parent = 0;
  char state = 0;
};

ProcessStat statOf(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream text;
  text << file.rdbuf();
  const std::string stat = text.str();
  const std::size_t close = stat.rfind(')');
  ProcessStat found;
  if (close == std::string::npos) return found;
  std::istringstream rest(stat.substr(close + 1));
  rest >> found.state >> found.parent;
  return found;
}

// How often the process has been switched to: it has run when the count moved.
long switchesOf(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long switches = 0;
  for (std::string line; std::getline(status, line);)
    if (line.find("ctxt_switches:") != std::string::npos)
      switches += std::atol(line.c_str() + line.find(':') + 1);
  return switches;
}

// The shell's children: only the pane's own processes, never another
// test's run of the same program.
std::vector<int> childrenOf(int parent) {
  std::vector<int> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid > 0 && statOf(pid).parent == parent) children.push_back(pid);
  }
  closedir(proc);
  return children;
}

void typeLine(TmuxSession& tmux, std::string_view line) {
  tmux.sendText(line);
  tmux.sendKeys({"Enter"});
}

TEST(ShellJob, ContinuedInTheBackgroundLeavesTheShellItsTerminalUntilFg) {
  TmuxSession tmux(interactiveShell());
  ASSERT_TRUE(tmux.waitForText(kPrompt));
  const auto cooked = tmux.modesAtStart();
  ASSERT_TRUE(cooked);

  typeLine(tmux, GIROSCOPIO_BINARY);
  ASSERT_TRUE(cameAbout(tmux, titleOnScreen, "the title"));
  const int shell = tmux.programPid();
  int program = 0;
  ASSERT_TRUE(eventually([&] {
    const std::vector<int> children = childrenOf(shell);
    program = children.size() == 1 ? children[0] : 0;
    return program != 0;
  })) << "the program is not the shell's one child";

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
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(eventually([&] { return childrenOf(shell).empty(); })) << "the program did not end";
  typeLine(tmux, "echo st$?x");
  ASSERT_TRUE(cameAbout(
      tmux, [](const Capture& c) { return c.contains("st0x"); }, "the exit status 0"));
  EXPECT_EQ(tmux.paneModes(), *cooked) << "the terminal's modes after the end";
}

}  // namespace
}  // namespace giro::e2e
