// The end-to-end tests' own tools against a real tmux: a screen that never
// settles fails the test, and a run inside a second tmux leaves nothing
// behind, neither a process nor a file.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/e2e/consultation_play.h"
#include "support/e2e/nested_run.h"

namespace giro::e2e {
namespace {

SessionOptions shellSession(const std::string& script) {
  SessionOptions options;
  options.command = {"/bin/sh", "-c", script};
  return options;
}

TEST(SettledScreen, IsTheScreenOnceTwoCapturesAgree) {
  TmuxSession tmux(shellSession("echo standing still; exec sleep 60"));
  ASSERT_TRUE(tmux.waitForText("standing still"));
  const Capture cap = settledScreen(tmux, 5s);
  EXPECT_EQ(trimmedRow(cap, 1), "standing still");
}

TEST(SettledScreen, FailsTheTestWhenTheScreenIsStillChangingAtTheDeadline) {
  TmuxSession tmux(shellSession("n=0; while :; do n=$((n + 1)); printf '\\r%s' \"$n\"; sleep 0.01; done"));
  ASSERT_TRUE(tmux.waitForText("1"));
  EXPECT_NONFATAL_FAILURE(settledScreen(tmux, 1s), "the screen never settled within 1000 ms");
}

TEST(NestedRun, EndsTheProgramAndScriptAndRemovesItsFolder) {
  int program = 0, script = 0;
  std::string folder;
  {
    NestedRun run("TERM=xterm-256color LANG=C.UTF-8");
    folder = run.folder();
    ASSERT_TRUE(run.tmux().waitFor(titleOnScreen));
    program = run.programPid();
    script = run.scriptPid();
    ASSERT_GT(program, 0);
    ASSERT_GT(script, 0);
    EXPECT_FALSE(processGone(program));
    EXPECT_FALSE(processGone(script));
  }
  EXPECT_TRUE(processGone(program)) << "the program outlived the run";
  EXPECT_TRUE(processGone(script)) << "script(1) outlived the run";
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

}  // namespace
}  // namespace giro::e2e
