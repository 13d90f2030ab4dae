// The host's waits on a pseudo-terminal of the test's own, whose other side
// nobody reads.

#include "terminal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/pty.h"

namespace giro {
namespace {

using namespace std::chrono_literals;
using testing_support::drain;
using testing_support::Pty;

// Writes to the terminal until it takes no more.
bool fillOutput(const Pty& pty) {
  const int filler = open(ptsname(pty.master), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (filler < 0) return false;
  const std::string chunk(1024, 'x');
  while (write(filler, chunk.data(), chunk.size()) > 0) {
  }
  close(filler);
  return true;
}

// Draws and waits for a key, as the title does. The wait must end the
// program: past 3 s a watchdog ends the test's child with status 4.
[[noreturn]] void drawAndWaitForAKey(Console& con) {
  std::thread([] {
    std::this_thread::sleep_for(3s);
    _exit(4);
  }).detach();
  con.screen.at(1, 1).ch = 'A';
  con.host.wait(con, Wait{-1, true});
  _exit(3);
}

// A signal taken while the wait's own flush waited for room is acted on
// before the wait sleeps, not when the sleep is over: a key wait would
// otherwise sleep for ever with the end already come.
void endingSignalDuringTheFlushOfAKeyWait() {
  Pty pty;
  Console con;
  TerminalHost host;
  host.terminal.in = host.terminal.out = pty.slave;
  if (pty.slave < 0 || !openTerminalHost(host, con, TerminalType{}) || !fillOutput(pty)) _exit(2);
  std::thread([] {
    std::this_thread::sleep_for(100ms);
    kill(getpid(), SIGTERM);
  }).detach();
  drawAndWaitForAKey(con);
}

TEST(TerminalHostDeathTest, AnEndingSignalDuringAFlushEndsTheWaitThatFollows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(endingSignalDuringTheFlushOfAKeyWait(), testing::KilledBySignal(SIGTERM), "");
}

// A descriptor of the terminal closed under the program: the terminal is
// gone, and the program ends as at a hang-up, instead of waiting on it for
// ever.
void closedUnderTheProgram(bool input) {
  Pty pty;
  Console con;
  TerminalHost host;
  host.terminal.in = input ? dup(pty.slave) : pty.slave;
  host.terminal.out = input ? pty.slave : dup(pty.slave);
  if (pty.slave < 0 || !openTerminalHost(host, con, TerminalType{})) _exit(2);
  close(input ? host.terminal.in : host.terminal.out);
  drawAndWaitForAKey(con);
}

TEST(TerminalHostDeathTest, AClosedInputOrOutputEndsTheProgramAsAHangUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool input : {false, true}) {
    SCOPED_TRACE(input ? "input closed" : "output closed");
    EXPECT_EXIT(closedUnderTheProgram(input), testing::KilledBySignal(SIGHUP), "");
  }
}

// What the host writes for a few drawings: what a wait of no time drew and
// was drawn over never goes out, a bell goes out after what was drawn before
// it and before what follows, and after the last screen the way back writes
// no reset and shown cursor of its own.
TEST(TerminalHost, DrawsAtWaitsThatTakeTimeRingsInPlaceAndGivesBackOnce) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  Console con;
  TerminalHost host;
  host.terminal.in = host.terminal.out = pty.slave;
  ASSERT_TRUE(openTerminalHost(host, con, TerminalType{"xterm-256color", "", true}));
  con.screen.at(1, 1).ch = 'X';
  con.host.wait(con, Wait{0, false});
  con.screen.at(1, 1).ch = 'A';
  con.host.bell(con);
  con.screen.at(3, 1).ch = 'B';
  con.host.wait(con, Wait{1, false});
  con.host.close(con);
  const std::string shown = drain(pty.master);
  EXPECT_EQ(shown.find('X'), std::string::npos) << shown;
  const std::size_t bell = shown.find('\a');
  ASSERT_NE(bell, std::string::npos);
  EXPECT_LT(shown.find('A'), bell);
  EXPECT_GT(shown.find('B'), bell);
  EXPECT_TRUE(shown.ends_with("\x1b[?25h")) << testing::PrintToString(shown);
  EXPECT_EQ(shown.find("\x1b[?25h"), shown.rfind("\x1b[?25h")) << "the cursor shown once";
  EXPECT_EQ(shown.find(kScreenBack), std::string::npos) << "the way back's bytes";
}

}  // namespace
}  // namespace giro
