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
    // A wait that never ends: the program would still hang here.
    std::this_thread::sleep_for(3s);
    _exit(4);
  }).detach();
  con.screen.at(1, 1).ch = 'A';
  con.host.wait(con, Wait{-1, true});
  _exit(3);
}

TEST(TerminalHostDeathTest, AnEndingSignalDuringAFlushEndsTheWaitThatFollows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(endingSignalDuringTheFlushOfAKeyWait(), testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace giro
