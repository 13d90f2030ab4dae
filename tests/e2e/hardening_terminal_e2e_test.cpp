// A terminal that misbehaves under the program: one that hangs up while the
// program waits for a key, one that stops reading what the program writes,
// one left non-blocking by an earlier program. The program must end
// promptly when it is asked to or has nobody left, and otherwise draw right.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "support/e2e/consultation_play.h"

namespace giro::e2e::hardening {
namespace {

using namespace std::chrono_literals;

// The tmux server stopped: it reads nothing the program writes. Continued
// however the test ends.
class ServerStopped {
 public:
  explicit ServerStopped(TmuxSession& tmux) : pid_(std::stoi(tmux.tmux({"display", "-p", "#{pid}"}))) {
    kill(pid_, SIGSTOP);
  }
  ~ServerStopped() { go(); }
  ServerStopped(const ServerStopped&) = delete;
  ServerStopped& operator=(const ServerStopped&) = delete;
  void go() {
    if (pid_ > 0) kill(pid_, SIGCONT);
    pid_ = 0;
  }

 private:
  int pid_;
};

// Has the program draw its whole screen again and again (each SIGWINCH asks
// for a full redraw) until its output stops going out.
testing::AssertionResult fillOutput(TmuxSession& tmux) {
  long last = tmux.programBytesWritten();
  int still = 0;
  const bool stopped = eventually([&] {
    tmux.signalProgram(SIGWINCH);
    std::this_thread::sleep_for(20ms);
    const long now = tmux.programBytesWritten();
    // The handler's byte on the self-pipe counts too.
    still = now - last < 8 ? still + 1 : 0;
    last = now;
    return still >= 10;
  });
  if (!stopped) return testing::AssertionFailure() << "the output never stopped going out";
  return testing::AssertionSuccess();
}

// CPU time the program has used, in clock ticks (utime and stime of
// /proc/PID/stat).
long cpuTicks(TmuxSession& tmux) {
  std::ifstream in("/proc/" + std::to_string(tmux.programPid()) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long ticks = 0;
  // Fields 3 (the state) on; utime and stime are 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stol(field);
  return ticks;
}

// The pane's terminal closes while the program waits for the name's keys.
// SIGHUP is ignored from the start, so only the read can tell.
TEST(HungUpTerminal, EndsPromptlyWhileAReadWaits) {
  SessionOptions options = programSession();
  options.command = {"/bin/sh", "-c", "trap '' HUP; exec \"$0\"", GIROSCOPIO_BINARY};
  TmuxSession tmux(options);
  ASSERT_TRUE(playTo(tmux, Phase::Typing));
  tmux.tmux({"kill-pane", "-t", tmux.pane()});
  EXPECT_TRUE(eventually([&] { return tmux.programEnded(); }, 3s))
      << "the program goes on without its terminal";
}

TEST(TerminalNotReading, AnEndingSignalEndsTheProgramPromptly) {
  TmuxSession tmux(programSession());
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  {
    ServerStopped stopped(tmux);
    ASSERT_TRUE(fillOutput(tmux));
    tmux.signalProgram(SIGTERM);
    EXPECT_TRUE(eventually([&] { return tmux.programEnded(); }, 3s))
        << "the program waits for the terminal to read";
  }
  ASSERT_TRUE(tmux.waitForExit(15s));
  EXPECT_EQ(tmux.exitStatus(), 128 + SIGTERM);
  EXPECT_TRUE(modesKept(tmux));
}

// O_NONBLOCK set on the pane's terminal before the program starts, as a
// program that ended badly may leave it: writes the terminal cannot take
// yet fail with EAGAIN, reads that find nothing too.
SessionOptions nonBlockingSession() {
  SessionOptions options = programSession();
  options.command = {"/bin/sh", "-c",
                     "perl -MFcntl -e 'fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK) or die' "
                     "&& exec \"$0\"",
                     GIROSCOPIO_BINARY};
  return options;
}

TEST(NonBlockingTerminal, DrawsEveryScreenWholeAndPlaysOn) {
  TmuxSession tmux(nonBlockingSession());
  ASSERT_TRUE(playTo(tmux, Phase::Typing));
  const Capture before = settledScreen(tmux);
  {
    ServerStopped stopped(tmux);
    ASSERT_TRUE(fillOutput(tmux));
    // Waiting for room, not trying again and again.
    const long ticks = cpuTicks(tmux);
    std::this_thread::sleep_for(1s);
    EXPECT_LE(cpuTicks(tmux) - ticks, 5) << "CPU ticks in a second of waiting";
  }
  ASSERT_TRUE(screenComesBack(tmux, before));
  ASSERT_TRUE(playOn(tmux, Phase::Typing, Phase::FinalWait));
  ASSERT_TRUE(goOnFrom(tmux, Phase::FinalWait));
  EXPECT_FALSE(tmux.exitStatus()) << "the program ended";
}

}  // namespace
}  // namespace giro::e2e::hardening
