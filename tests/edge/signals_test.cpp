// The signal handling's pure rules, and its installation into a way back
// that is already full.

#include "terminal/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

namespace giro {
namespace {

TEST(SignalQueue, AContinueDropsTheStopsAndContinuesBeforeItAndKeepsTheRestInOrder) {
  struct Case {
    const char* what;
    std::vector<int> came, kept;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"a stop alone", {SIGTSTP}, {SIGTSTP}},
      {"a stop, then a continue", {SIGTSTP, SIGCONT}, {SIGCONT}},
      {"a continue, then a stop", {SIGCONT, SIGTSTP}, {SIGCONT, SIGTSTP}},
      {"a burst ending in a continue", {SIGTSTP, SIGCONT, SIGTTIN, SIGCONT, SIGTTOU, SIGCONT}, {SIGCONT}},
      {"a burst ending in a stop", {SIGTSTP, SIGCONT, SIGTSTP, SIGCONT, SIGTSTP}, {SIGCONT, SIGTSTP}},
      {"other signals stay where they came",
       {SIGWINCH, SIGTSTP, SIGTERM, SIGCONT, SIGWINCH},
       {SIGWINCH, SIGTERM, SIGCONT, SIGWINCH}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> signals = c.came;
    dropStopsBeforeAContinue(signals);
    EXPECT_EQ(signals, c.kept);
  }
}

TEST(CpuLimit, TheSoftLimitIsASecondBelowAHardLimitItEquals) {
  constexpr unsigned long long kUnlimited = ~0ULL;
  struct Case {
    unsigned long long soft, hard, set;
  };
  const Case cases[] = {
      {kUnlimited, kUnlimited, kUnlimited},
      {10, kUnlimited, 10},
      {10, 10, 9},
      {2, 2, 1},
      {1, 1, 1},  // nothing below one second
      {0, 0, 0},
      {5, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.soft << " of " << c.hard);
    EXPECT_EQ(cpuSoftLimitFor(c.soft, c.hard, kUnlimited), c.set);
  }
}

void foundHandler(int) {}

// With no room left on the way back, a signal is still handled (and gives
// the terminal back), never left at a default that would end the program
// with the terminal raw.
TEST(SignalPipe, WithTheWayBackFullEverySignalIsStillHandled) {
  struct sigaction found {};
  found.sa_handler = foundHandler;
  sigemptyset(&found.sa_mask);
  WayBack w;
  while (pushUndoDisposition(w, SIGUSR1, found)) {
  }
  const int pipe = installSignalPipe(w);
  ASSERT_GE(pipe, 0);
  for (int sig : {SIGTERM, SIGHUP, SIGCONT, SIGWINCH}) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL) << "signal " << sig;
  }
  raise(SIGTERM);
  int taken[4];
  EXPECT_EQ(takeSignals(pipe, taken, 4), 1);
  EXPECT_EQ(taken[0], SIGTERM);
  for (int sig : {SIGTERM, SIGHUP, SIGCONT, SIGWINCH}) signal(sig, SIG_DFL);
  close(pipe);
}

}  // namespace
}  // namespace giro
