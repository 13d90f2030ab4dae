// The way back, on a pseudo-terminal and a pipe of the test's own: steps
// undone in reverse and once only, a stop's scope, the modes set again, the
// dispositions put back, and a terminal that takes nothing never waited for.

#include "terminal/way_back.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "support/pty.h"

namespace giro {
namespace {

using testing_support::drain;
using testing_support::Pty;

bool echoOn(int fd) {
  termios now{};
  tcgetattr(fd, &now);
  return (now.c_lflag & ECHO) != 0;
}

bool writable(int fd) {
  pollfd out{fd, POLLOUT, 0};
  return poll(&out, 1, 0) == 1 && (out.revents & POLLOUT);
}

void noHandler(int) {}
void foundHandler(int) {}

TEST(WayBack, UndoesEachStepInReverseAndOnlyOnce) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  WayBack w;
  ASSERT_TRUE(pushUndoBytes(w, fds[1], "first"));
  ASSERT_TRUE(pushUndoBytes(w, fds[1], "second"));
  giveTerminalBack(w, Scope::Everything);
  EXPECT_EQ(drain(fds[0]), "secondfirst");
  giveTerminalBack(w, Scope::Everything);
  giveTerminalBack(w, Scope::Terminal);
  EXPECT_EQ(drain(fds[0]), "");
  close(fds[0]);
  close(fds[1]);
}

// The last screen gave the colours and cursor back: the way back does not
// write them again, but still puts back the modes; after a stop and a
// continue the bytes are owed once more.
TEST(WayBack, BytesGivenBackByTheLastScreenAreNotWrittenAgain) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios found{};
  ASSERT_EQ(tcgetattr(pty.slave, &found), 0);
  termios raw = found;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  WayBack w;
  ASSERT_TRUE(pushUndoModes(w, pty.slave, found, raw));
  tcsetattr(pty.slave, TCSANOW, &raw);
  ASSERT_TRUE(pushUndoBytes(w, pty.slave, "\x1b[0m\x1b[?25h"));
  ASSERT_TRUE(pushUndoBytes(w, fds[1], "other"));

  bytesGivenBack(w, pty.slave);
  giveTerminalBack(w, Scope::Terminal);
  EXPECT_TRUE(echoOn(pty.slave));
  EXPECT_EQ(drain(pty.master), "");
  EXPECT_EQ(drain(fds[0]), "other") << "only the steps of that terminal";

  takeTerminalAgain(w);
  giveTerminalBack(w, Scope::Everything);
  EXPECT_EQ(drain(pty.master), "\x1b[0m\x1b[?25h");
  close(fds[0]);
  close(fds[1]);
}

TEST(WayBack, AStopGivesBackTheTerminalAndKeepsTheHandlers) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios found{};
  ASSERT_EQ(tcgetattr(pty.slave, &found), 0);
  ASSERT_TRUE(found.c_lflag & ECHO);
  termios raw = found;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);

  // Found: a handler of another part, with flags and a mask of its own.
  struct sigaction foundAction {};
  foundAction.sa_handler = foundHandler;
  foundAction.sa_flags = SA_RESTART;
  sigemptyset(&foundAction.sa_mask);
  sigaddset(&foundAction.sa_mask, SIGINT);
  sigaddset(&foundAction.sa_mask, SIGRTMAX);
  ASSERT_EQ(sigaction(SIGUSR2, &foundAction, nullptr), 0);
  WayBack w;
  ASSERT_TRUE(pushUndoDisposition(w, SIGUSR2, foundAction));
  signal(SIGUSR2, noHandler);
  ASSERT_TRUE(pushUndoModes(w, pty.slave, found, raw));
  tcsetattr(pty.slave, TCSANOW, &raw);
  ASSERT_TRUE(pushUndoBytes(w, pty.slave, "\x1b[0m\x1b[?25h"));

  struct sigaction now {};
  giveTerminalBack(w, Scope::Terminal);
  EXPECT_TRUE(echoOn(pty.slave)) << "the modes as found while stopped";
  EXPECT_EQ(drain(pty.master), "\x1b[0m\x1b[?25h");
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_EQ(now.sa_handler, noHandler) << "the handler stays while stopped";

  takeTerminalAgain(w);
  EXPECT_FALSE(echoOn(pty.slave)) << "the program's modes again";
  EXPECT_EQ(drain(pty.master), "") << "the next render draws colours and cursor";

  giveTerminalBack(w, Scope::Everything);
  EXPECT_TRUE(echoOn(pty.slave));
  EXPECT_EQ(drain(pty.master), "\x1b[0m\x1b[?25h");
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_EQ(now.sa_handler, foundHandler) << "the disposition found at the start";
  EXPECT_TRUE(now.sa_flags & SA_RESTART);
  EXPECT_EQ(sigismember(&now.sa_mask, SIGINT), 1);
  EXPECT_EQ(sigismember(&now.sa_mask, SIGRTMAX), 1);
  EXPECT_EQ(sigismember(&now.sa_mask, SIGTERM), 0);
  signal(SIGUSR2, SIG_DFL);
}

// A terminal whose output is full, as when nobody reads it: what waits is
// dropped, and the bytes of the way back go out instead of blocking.
TEST(WayBack, NeverWaitsForATerminalThatDoesNotRead) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios modes{};
  tcgetattr(pty.slave, &modes);
  cfmakeraw(&modes);
  tcsetattr(pty.slave, TCSANOW, &modes);
  const int flags = fcntl(pty.slave, F_GETFL);
  fcntl(pty.slave, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'x');
  long filled = 0;
  // The kernel moves what was written on in the background: full is when it
  // says so after a while too.
  for (int round = 0; round < 100 && writable(pty.slave); ++round) {
    for (std::size_t size : {block.size(), std::size_t{1}})
      for (ssize_t n; (n = write(pty.slave, block.data(), size)) > 0;) filled += n;
    usleep(10000);
  }
  ASSERT_FALSE(writable(pty.slave));
  fcntl(pty.slave, F_SETFL, flags);
  ASSERT_GT(filled, 0);

  WayBack w;
  ASSERT_TRUE(pushUndoBytes(w, pty.slave, "\x1b[0m\x1b[?25h"));
  giveTerminalBack(w, Scope::Everything);
  const std::string shown = drain(pty.master);
  EXPECT_LT(static_cast<long>(shown.size()), filled) << "what waited was dropped";
  EXPECT_TRUE(shown.ends_with("\x1b[0m\x1b[?25h"));
}

}  // namespace
}  // namespace giro
