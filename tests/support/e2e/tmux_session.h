#pragma once
// End-to-end tests against a real terminal emulator: tmux.
//
// A TmuxSession starts a tmux server of its own (a private socket in a
// folder of the session, no configuration file), with one window of a given
// size running a given command, and kills the server when it goes away.
// Tests type into the pane, read its screen back (capture.h), and wait for
// the screen to reach a state by polling it against a deadline.
//
//   giro::e2e::SessionOptions options;
//   options.command = {GIROSCOPIO_BINARY};
//   giro::e2e::TmuxSession tmux(options);
//   ASSERT_TRUE(tmux.waitForText("DOTTOR"));
//   tmux.sendKeys({"Escape"});
//   ASSERT_TRUE(tmux.waitForExit());
//   EXPECT_EQ(tmux.exitStatus(), 0);
//
// The command runs under a small shell wrapper in the pane. It records the
// command's pid, the terminal's modes (`stty -g`) just before the command
// starts and right after it ends, and its exit status (128 + n after signal
// n), because tmux 3.3a does not always report a dead pane's status. Then it
// prints SessionOptions::afterExit, sets the pane's title to a marker and
// stays, silent, so that the pane lives on as the command left it (tmux
// reports no cursor for a dead pane). The exit status counts as known only
// once tmux has drawn the marker: whatever the command wrote is on the
// screen by then.
//
// Nothing outlives the test: the wrapper's last wait and a watchdog in the
// server hold a pipe whose other end only the test holds. When the test ends
// in any way, SIGKILL included, the watchdog kills the server and removes
// the session's folder (and the folders it owns). The folder is made under
// TMUX_TMPDIR when it is set.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/e2e/capture.h"

namespace giro::e2e {

using namespace std::chrono_literals;

using Environment = std::vector<std::pair<std::string, std::string>>;

struct SessionOptions {
  std::vector<std::string> command;  // the program and its arguments, run without a shell
  int cols = 80, rows = 25;
  // The pane's whole environment, besides PATH and HOME passed on from the test.
  // TERM says what the pane is: tmux, whose entry has no bce, so the program
  // draws blanks, which capture-pane reports in full (erased cells at the end
  // of a row it reports in the default colours).
  Environment environment = {{"TERM", "tmux-256color"}, {"LANG", "C.UTF-8"}};
  // Printed on the pane once the command has ended.
  std::string afterExit;
  // When set, the command runs as a job of a shell with job control, as an
  // interactive shell runs it: in a process group of its own, in the
  // foreground. Only then does a stop signal stop it: the kernel discards
  // one aimed at the pane's first process group, which has no parent in the
  // session. While the job is stopped the shell has the terminal, until
  // continueJob() has it bring the job back (fg, which sends SIGCONT).
  bool asJob = false;
  // Folders of the test's own that go with the session when the test ends
  // without removing them (killed): the watchdog removes them too.
  std::vector<std::string> ownedFolders;
};

struct CursorState {
  int row = 1, col = 1;  // 1-based
  bool visible = true;
};

// Polls until the condition holds; false if the deadline passed first.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s);

class TmuxSession {
 public:
  explicit TmuxSession(const SessionOptions& options);
  ~TmuxSession();  // kills the server and removes the session's files
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Typing. sendText sends the text literally; sendKeys takes tmux key names
  // ("Enter", "Escape", "F1", "Up", "BSpace", "C-c", ...); sendBytes sends
  // raw bytes, whatever they are.
  void sendText(std::string_view text);
  void sendKeys(std::initializer_list<std::string_view> names);
  void sendBytes(std::string_view bytes);

  Capture capture();
  CursorState cursor();

  // Polls the screen until the condition holds; false if the deadline passed
  // first. The last capture is left in *last when given.
  bool waitFor(const std::function<bool(const Capture&)>& condition, std::chrono::milliseconds timeout = 10s,
               Capture* last = nullptr);
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = 10s);

  // Resizes the window (the program gets SIGWINCH).
  void resize(int cols, int rows);

  int programPid();  // the command itself; waits until it has started
  void signalProgram(int signal);

  // Once the command has ended and all it wrote is on the screen.
  std::optional<int> exitStatus();
  bool waitForExit(std::chrono::milliseconds timeout = 10s);

  // The modes as `stty -g` gave them before the command started, and after
  // it ended (once it has).
  std::optional<std::string> modesAtStart();
  std::optional<std::string> modesAtEnd();
  // The pane's terminal device, and its modes as they are now; setting them
  // from outside, as another program using the terminal would.
  std::string paneTty();
  std::string paneModes();
  void setPaneModes(const std::string& modes);
  // With asJob: the shell brings the stopped job back to the foreground.
  void continueJob();

  // What /proc tells of the command while it runs: its state letter
  // ('R', 'S', 'T' when stopped, ...; 0 once it has gone), a memory figure
  // of /proc/PID/status in kB ("VmHWM", "VmRSS"; -1 when not found), and how
  // many bytes it has read and written so far (rchar and wchar of
  // /proc/PID/io; -1 when unknown). It has ended once it has gone or is dead
  // and waits for its parent.
  char programState();
  long programMemoryKb(std::string_view field);
  long programBytesRead();
  long programBytesWritten();
  bool programEnded();

  // Any other tmux command, aimed at this session's server; returns its output.
  std::string tmux(const std::vector<std::string>& args);
  const std::string& pane() const { return pane_; }

 private:
  void shutDown();
  long programIo(std::string_view field);

  std::string dir_;     // the session's own files
  std::string socket_;  // the server's socket, in dir_
  std::string pane_;    // the pane id, "%0"
  int alive_ = -1;      // the test's end of the pipe that keeps the session
  int rows_, cols_;
};

}  // namespace giro::e2e
