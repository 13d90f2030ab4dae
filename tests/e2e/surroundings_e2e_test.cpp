// The real program started where it cannot play: without a terminal on
// standard input or output, or with a terminal that cannot address the
// cursor. It must say so in one line and leave everything as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pty.h"

namespace {

using namespace std::chrono_literals;

using giro::testing_support::Pty;

// Owns both ends of a pipe. An end that is not open is -1, so a failed pipe() leaves nothing to
// close. It cannot be copied, since two owners would close the same descriptors.
struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (pipe(fds) == 0) read = fds[0], write = fds[1];
  }
  ~Pipe() {
    closeWrite();
    if (read >= 0) close(read);
  }
  // The reset to -1 lets the destructor call this again without closing a number that may since
  // belong to another file.
  void closeWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
};

// Whatever can be read now, without waiting.
std::string drain(int fd) {
  // The slave side of the pty is still open in this process, so a blocking read of the master
  // would wait for more. With O_NONBLOCK the read fails once nothing is left, which ends the loop
  // as end of file does.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Surroundings {
  const char* name;
  bool terminalIn, terminalOut;
  // none: TERM is absent from the environment, which is not the same as an empty "TERM=".
  std::optional<std::string> term;
};

struct Outcome {
  std::optional<int> status;  // none: still running after the deadline, then killed
  std::string out, err;
  bool modesKept = true;
};

// Starts the program with pipes or the pty as its standard input and output, waits for its end and
// collects what it left behind. Standard error is a pipe in each case, so the message stays apart
// from anything drawn.
Outcome runIn(const Surroundings& s) {
  Pty pty;
  Pipe in, out, err;
  termios before{};
  tcgetattr(pty.slave, &before);

  // Built from nothing, so that a TERM or COLORTERM of the caller's own cannot change a case.
  std::vector<std::string> env = {
      "LANG=C.UTF-8", std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/bin")};
  if (s.term) env.push_back("TERM=" + *s.term);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = GIROSCOPIO_BINARY;
  char* argv[] = {program.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, s.terminalIn ? pty.slave : in.read, 0);
  posix_spawn_file_actions_adddup2(&actions, s.terminalOut ? pty.slave : out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  // The copies at 0, 1 and 2 are made first; then the child drops the originals.
  for (int fd : {pty.master, pty.slave, in.read, in.write, out.read, out.write, err.read, err.write})
    posix_spawn_file_actions_addclose(&actions, fd);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Outcome outcome;
  if (failed) {
    ADD_FAILURE() << "cannot start the program: " << std::strerror(failed);
    return outcome;
  }
  out.closeWrite();
  err.closeWrite();

  const auto deadline = std::chrono::steady_clock::now() + 10s;
  int status = 0;
  pid_t done = 0;
  // Polling with WNOHANG keeps a program that hangs from holding up the test for longer than the
  // deadline.
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  } else {
    // The shell's way of telling a death by signal: signal 11 gives 139.
    outcome.status = 128 + WTERMSIG(status);
  }
  outcome.out = drain(s.terminalOut ? pty.master : out.read);
  outcome.err = drain(err.read);
  termios after{};
  tcgetattr(pty.slave, &after);
  outcome.modesKept = sameModes(before, after);
  return outcome;
}

TEST(Surroundings, WithoutARealTerminalTheProgramSaysSoInOneLineAndEnds) {
  const Surroundings cases[] = {
      {"standard input from a pipe", false, true, "xterm-256color"},
      {"standard output into a pipe", true, false, "xterm-256color"},
      {"neither a terminal", false, false, "xterm"},
      {"TERM unset", true, true, std::nullopt},
      {"TERM empty", true, true, ""},
      {"TERM dumb", true, true, "dumb"},
  };
  for (const Surroundings& s : cases) {
    SCOPED_TRACE(s.name);
    const Outcome outcome = runIn(s);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // Needed by the next check: with an empty text find() gives npos and size() - 1 wraps round to
    // the same value. Together they ask for one newline, at the end, with something before it:
    // "no\n" has size 3 and its newline at 2.
    EXPECT_GT(outcome.err.size(), 1u);
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.modesKept);
  }
}

}  // namespace
