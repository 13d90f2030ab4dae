#pragma once
// End-to-end tests against a real terminal emulator: tmux.
//
// A TmuxSession starts a tmux server of its own (a socket named for this
// session, no configuration file), with one window of a given size running a
// given command, and kills the server when it goes away. Tests type into the
// pane, read its screen back as text or as cells with colours, and wait for
// the screen to reach a state by polling it against a deadline.
//
//   giro::e2e::SessionOptions options;
//   options.command = {GIROSCOPIO_BINARY};
//   options.environment.push_back({"COLORTERM", "truecolor"});
//   giro::e2e::TmuxSession tmux(options);
//   ASSERT_TRUE(tmux.waitForText("DOTTOR"));
//   tmux.sendKeys({"Escape"});
//   ASSERT_TRUE(tmux.waitForExit());
//   EXPECT_EQ(tmux.exitStatus(), 0);
//
// The command runs under a small shell wrapper that records the command's own
// pid and, when it ends, its exit status (128 + n after signal n) in files of
// the session, because tmux 3.3a does not always report a dead pane's status.
// The pane stays on the screen after the command ends (remain-on-exit), with
// no "Pane is dead" line, so the last screen can still be captured.
//
// Known limits of tmux 3.3a: capture-pane does not report the background of
// cells that were only erased (they come back in default colours), and every
// character is taken to fill one cell (no wide or combining characters).

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen.h"

namespace giro::e2e {

using namespace std::chrono_literals;

// A colour as tmux reports it for a cell.
struct TermColour {
  enum class Kind { Default, Palette, Rgb };
  Kind kind = Kind::Default;
  int index = 0;     // Palette: 0..255; 0..7 from SGR 30-37/40-47, 8..15 from 90-97/100-107
  Rgb rgb{0, 0, 0};  // Rgb: from SGR 38;2;r;g;b / 48;2;r;g;b
  friend bool operator==(const TermColour&, const TermColour&) = default;

  static TermColour palette(int i) { return {Kind::Palette, i, {0, 0, 0}}; }
  static TermColour direct(Rgb c) { return {Kind::Rgb, 0, c}; }
};
std::string describe(const TermColour& c);  // "default", "palette 4", "rgb 0,0,170"

struct CapturedCell {
  std::string text = " ";  // the cell's character in UTF-8
  TermColour fg, bg;
};

struct Capture {
  int rows = 0, cols = 0;
  std::vector<CapturedCell> cells;  // row by row
  const CapturedCell& at(int row, int col) const { return cells[(row - 1) * cols + (col - 1)]; }
  // The row's characters, padded with blanks to the pane width.
  std::string rowText(int row) const;
  // All rows, trailing blanks removed, each ending in a line end.
  std::string text() const;
  bool contains(std::string_view text) const;
};

// Parses the output of `capture-pane -p -e -N` for a pane of the given size.
// The SGR state carries over from one row to the next, as tmux emits it.
Capture parseCapture(std::string_view output, int rows, int cols);

struct SessionOptions {
  std::vector<std::string> command;  // the program and its arguments, run without a shell
  int cols = 80, rows = 25;
  // The pane's whole environment, besides PATH and HOME passed on from the test.
  std::vector<std::pair<std::string, std::string>> environment = {{"TERM", "xterm-256color"},
                                                                  {"LANG", "C.UTF-8"}};
  // When set, the wrapper also notes the pane terminal's modes (`stty -g`)
  // just before the command starts and right after it ends, then prints
  // afterExit on the pane and stays, silent: the pane lives on as the command
  // left it (tmux reports no cursor for a dead pane).
  bool recordTerminalModes = false;
  std::string afterExit;
  // When set, the command runs as a job of a shell with job control, as an
  // interactive shell runs it: in a process group of its own, in the
  // foreground. Only then does a stop signal stop it: the kernel discards
  // one aimed at the pane's first process group, which has no parent in the
  // session. While the job is stopped the shell has the terminal, until
  // continueJob() has it bring the job back (fg, which sends SIGCONT).
  // Implies the wrapper of recordTerminalModes.
  bool asJob = false;
};

struct CursorState {
  int row = 1, col = 1;  // 1-based
  bool visible = true;
};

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

  int panePid();     // the pane's first process: the wrapper shell
  int programPid();  // the command itself; waits until it has started
  void signalProgram(int signal);

  bool paneDead();
  std::optional<int> exitStatus();  // once the command has ended
  bool waitForExit(std::chrono::milliseconds timeout = 10s);

  // With recordTerminalModes: the modes as `stty -g` gave them before the
  // command started, and after it ended (once it has).
  std::optional<std::string> modesAtStart();
  std::optional<std::string> modesAtEnd();
  // The pane's terminal device, and its modes as they are now.
  std::string paneTty();
  std::string paneModes();
  // With asJob: the shell brings the stopped job back to the foreground.
  void continueJob();

  // What /proc tells of the command while it runs: its state letter
  // ('R', 'S', 'T' when stopped, ...; 0 once it has gone), a memory figure
  // of /proc/PID/status in kB ("VmHWM", "VmRSS"; -1 when not found), and how
  // many bytes it has read so far (rchar of /proc/PID/io; -1 when unknown).
  char programState();
  long programMemoryKb(std::string_view field);
  long programBytesRead();

  // Any other tmux command, aimed at this session's server; returns its output.
  std::string tmux(const std::vector<std::string>& args);
  const std::string& pane() const { return pane_; }

 private:
  std::string dir_;     // the session's own files
  std::string socket_;  // the server's socket name (-L)
  std::string socketPath_;
  std::string pane_;  // the pane id, "%0"
  int rows_, cols_;
};

}  // namespace giro::e2e
