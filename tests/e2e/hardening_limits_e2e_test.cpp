// Limits the program is started under: a small stack, a CPU limit. Whatever
// ends it must leave the terminal as it was found.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "e2e/sanitized.h"
#include "support/e2e/consultation_play.h"

namespace giro::e2e::hardening {
namespace {

using namespace std::chrono_literals;

// The program started by a shell that first sets a limit with ulimit.
SessionOptions limitedSession(const std::string& limit) {
  SessionOptions options = programSession();
  options.command = {"/bin/sh", "-c", "ulimit -c 0 && ulimit " + limit + " && exec \"$0\"",
                     GIROSCOPIO_BINARY};
  return options;
}

// 48 KiB of stack: enough to play, with nothing large on the stack.
TEST(SmallStack, OfFortyEightKilobytesPlaysAndEndsWithTheTerminalAsFound) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' own stack";
  TmuxSession tmux(limitedSession("-s 48"));
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_TRUE(modesKept(tmux));
}

// A stack too small for the first screen: the program takes the terminal
// and the stack runs out as it draws. The fault's handler, on a stack of its
// own, gives the terminal back.
TEST(SmallStack, TooSmallToDrawEndsBySigsegvWithTheTerminalAsFound) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' own stack";
  TmuxSession tmux(limitedSession("-s 18"));
  ASSERT_TRUE(tmux.waitForExit(10s));
  EXPECT_EQ(tmux.exitStatus(), 128 + SIGSEGV);
  EXPECT_TRUE(modesKept(tmux));
  EXPECT_TRUE(tmux.cursor().visible);
}

// A CPU limit whose soft and hard values are the same: at the hard limit the
// kernel kills with SIGKILL, which no program can act on. The program keeps
// its soft limit a second below, and SIGXCPU gives the terminal back first.
// The program is kept busy by redrawing for each of a flood of SIGWINCH.
TEST(CpuLimit, WithEqualSoftAndHardLimitsEndsBySigxcpuWithTheTerminalAsFound) {
  TmuxSession tmux(limitedSession("-t 2"));
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  const int pid = tmux.programPid();
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (!tmux.programEnded() && std::chrono::steady_clock::now() < end)
    for (int i = 0; i < 1000; ++i) kill(pid, SIGWINCH);
  ASSERT_TRUE(tmux.waitForExit(15s)) << "the program still runs after a minute of redrawing";
  EXPECT_EQ(tmux.exitStatus(), 128 + SIGXCPU);
  EXPECT_TRUE(modesKept(tmux));
}

}  // namespace
}  // namespace giro::e2e::hardening
