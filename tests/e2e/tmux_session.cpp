/*
 * Runs a program in a pane of a tmux server of its own, types into it and reads back its screen,
 * modes and exit status. Each session has a temporary directory, where a shell wrapper in the pane
 * leaves small files (pid, status, modes) for the methods to read. Everything asked of tmux goes
 * through a short-lived client process, whose standard output is the answer and whose failure
 * becomes an exception. A screen arrives as text with colour sequences and is parsed into cells.
 * Nothing announces a change, so the waiting methods look again and again until a deadline.
 */
#include "e2e/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace giro::e2e {
namespace {

namespace fs = std::filesystem;

constexpr auto kPollInterval = 20ms;

// Runs the command in the pane; records its pid once it has started and its
// exit status once it has ended, each file appearing whole (written, then moved).
constexpr const char* kWrapper =
    "p=$1 s=$2; shift 2; "
    "/bin/sh -c 'echo $$ > \"$0.new\" && mv \"$0.new\" \"$0\" && exec \"$@\"' \"$p\" \"$@\"; "
    "echo $? > \"$s.new\"; mv \"$s.new\" \"$s\"";

// The same, noting the terminal's modes around the command and printing a
// text after it; then it stays, so that the pane lives on. Given a file name
// j, it runs the command as a job (set -m); whenever the job has stopped, it
// waits for that file to appear and then brings the job back with fg.
constexpr const char* kWrapperKeepingModes =
    "p=$1 s=$2 m=$3 e=$4 j=$5; shift 5; stty -g > \"$m.start\"; "
    "if [ -n \"$j\" ]; then set -m; fi; "
    "/bin/sh -c 'echo $$ > \"$0.new\" && mv \"$0.new\" \"$0\" && exec \"$@\"' \"$p\" \"$@\"; r=$?; "
    "if [ -n \"$j\" ]; then while kill -0 \"$(cat \"$p\")\" 2>/dev/null; do "
    "while [ ! -e \"$j\" ]; do sleep 0.02; done; rm -f \"$j\"; fg > /dev/null; r=$?; done; fi; "
    "stty -g > \"$m.end.new\"; mv \"$m.end.new\" \"$m.end\"; printf '%s' \"$e\"; "
    "echo $r > \"$s.new\"; mv \"$s.new\" \"$s\"; exec sleep 100000";

// The status is -1 when the command did not exit by itself, for instance when a signal ended it.
struct Ran {
  int status;
  std::string out;
};

// The tmux client must not think it runs inside another tmux.
std::vector<std::string> clientEnvironment() {
  // The "=" is part of the comparison, so TMUX_TMPDIR and other names that only begin with TMUX
  // are passed on.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMUX=", 5) != 0) env.emplace_back(*e);
  return env;
}

// The result points into the strings, so they must outlive it and stay unchanged; the null ends
// the list as posix_spawn expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Runs a command to its end and returns its standard output. Standard error goes to a file, which
// leaves a single pipe to read and keeps the error text for the caller's message.
Ran run(std::vector<std::string> argv, const std::string& errorFile) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<std::string> env = clientEnvironment();
  pid_t pid = 0;
  int failed =
      posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers(argv).data(), pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process holds the write end, the read loop below would never see end of file.
  close(pipeFds[1]);
  Ran ran{-1, {}};
  if (failed) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
  }
  char buffer[4096];
  // Reads to the end before waiting for the process: waiting first could hang, with the child
  // blocked on a full pipe. A read interrupted by a signal is tried again.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    ran.out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

// A file that cannot be opened gives an empty string, which callers take as "not there yet".
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// tmux takes an argument ending in ";" as the end of a command; "\;" keeps it.
std::string literalArgument(std::string arg) {
  // The backslash goes in before the last character: "a;" becomes "a\;". A ";" anywhere else is
  // left as it is.
  if (!arg.empty() && arg.back() == ';') arg.insert(arg.size() - 1, "\\");
  return arg;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The text is quoted in the error, so that an empty or odd answer shows in the failed test.
int toInt(const std::string& s, const char* what) {
  try {
    return std::stoi(s);
  } catch (const std::exception&) {
    throw std::runtime_error(std::string("tmux gave no ") + what + ": \"" + s + "\"");
  }
}

// The list starts with a 0, so an empty one means reset, and a number left out counts as 0:
// "1;;31" gives 1, 0, 31. Colons separate like semicolons.
std::vector<int> sgrParameters(std::string_view params) {
  std::vector<int> n{0};
  for (char c : params)
    if (c == ';' || c == ':')
      n.push_back(0);
    else if (c >= '0' && c <= '9')
      n.back() = n.back() * 10 + (c - '0');
  return n;
}

// The colours in force, given to each character until a sequence changes them.
struct Pen {
  TermColour fg, bg;
};

// 38/48 are followed by 5;n or 2;r;g;b; returns how many further numbers it took.
std::size_t extendedColour(const std::vector<int>& n, std::size_t i, TermColour& target) {
  // For 38;5;19;1 with i at the 38, the target becomes palette 19 and 2 is returned, so the
  // caller's loop goes on with the 1.
  if (i + 2 < n.size() && n[i + 1] == 5) {
    target = TermColour::palette(n[i + 2]);
    return 2;
  }
  if (i + 4 < n.size() && n[i + 1] == 2) {
    auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    target = TermColour::direct({byte(n[i + 2]), byte(n[i + 3]), byte(n[i + 4])});
    return 4;
  }
  // Cut short or of an unknown kind: the rest of the list is skipped, lest its numbers be read as
  // colours of their own.
  return n.size() - i - 1;
}

// Parameters take effect from left to right: "0;38;5;19;44" resets the pen, sets the foreground to
// palette 19, then the background to palette 4.
void applySgr(Pen& pen, std::string_view params) {
  std::vector<int> n = sgrParameters(params);
  for (std::size_t i = 0; i < n.size(); ++i) {
    int p = n[i];
    if (p == 0) {
      pen = Pen{};
    } else if (p >= 30 && p <= 37) {
      pen.fg = TermColour::palette(p - 30);
    } else if (p >= 40 && p <= 47) {
      pen.bg = TermColour::palette(p - 40);
    } else if (p >= 90 && p <= 97) {
      // The bright colours are the palette's 8 to 15, so 91 gives 9.
      pen.fg = TermColour::palette(p - 90 + 8);
    } else if (p >= 100 && p <= 107) {
      pen.bg = TermColour::palette(p - 100 + 8);
    } else if (p == 38) {
      i += extendedColour(n, i, pen.fg);
    } else if (p == 48) {
      i += extendedColour(n, i, pen.bg);
    } else if (p == 39) {
      pen.fg = TermColour{};
    } else if (p == 49) {
      pen.bg = TermColour{};
    }
    // Anything else is an attribute (bold, underline, ...), not a colour.
  }
}

// The high bits of the first byte tell the length: 0xE2 >> 4 is 14, so three bytes. A byte that
// cannot begin a character counts as one, so the parser still moves on.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 1;
}

}  // namespace

// Wording for failure messages, such as "palette 4" or "rgb 0,0,170".
std::string describe(const TermColour& c) {
  switch (c.kind) {
    case TermColour::Kind::Default:
      return "default";
    case TermColour::Kind::Palette:
      return "palette " + std::to_string(c.index);
    case TermColour::Kind::Rgb:
      break;
  }
  return "rgb " + std::to_string(c.rgb.r) + "," + std::to_string(c.rgb.g) + "," + std::to_string(c.rgb.b);
}

// Rows and columns count from 1. A position in the returned string is a byte offset, not a column,
// once a cell holds a multi-byte character.
std::string Capture::rowText(int row) const {
  std::string text;
  for (int c = 1; c <= cols; ++c) text += at(row, c).text;
  return text;
}

// Blanks at the end of a row are dropped, but an empty row still gives its newline, so the line
// count equals rows.
std::string Capture::text() const {
  std::string text;
  for (int r = 1; r <= rows; ++r) {
    std::string row = rowText(r);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    text += row + "\n";
  }
  return text;
}

// Searches row by row, so a text that wraps onto the next row is not found.
bool Capture::contains(std::string_view text) const {
  for (int r = 1; r <= rows; ++r)
    if (rowText(r).find(text) != std::string::npos) return true;
  return false;
}

// Walks the output once with a pen and a position. The pen carries over from row to row, each
// character takes one column, characters past the last column are dropped, and cells the output
// does not reach keep their default.
Capture parseCapture(std::string_view output, int rows, int cols) {
  Capture cap;
  cap.rows = rows;
  cap.cols = cols;
  cap.cells.resize(static_cast<std::size_t>(rows * cols));
  Pen pen;
  int row = 1, col = 1;
  std::size_t i = 0;
  while (i < output.size() && row <= rows) {
    char ch = output[i];
    if (ch == '\n') {
      ++row;
      col = 1;
      ++i;
    } else if (ch == '\x1b') {
      if (i + 1 < output.size() && output[i + 1] == '[') {
        // A control sequence runs up to its first byte from 0x40 to 0x7E. In ESC[31m that is the
        // "m", and the two bytes before it are the parameters; sequences with another final byte
        // are skipped. If the output ends first, i lands past the end and the loop stops.
        std::size_t j = i + 2;
        while (j < output.size() && !(output[j] >= 0x40 && output[j] <= 0x7E)) ++j;
        if (j < output.size() && output[j] == 'm') applySgr(pen, output.substr(i + 2, j - i - 2));
        i = j + 1;
      } else {
        i += 2;
      }
    } else {
      std::size_t n = std::min(utf8Length(static_cast<unsigned char>(ch)), output.size() - i);
      if (col <= cols)
        cap.cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))] =
            CapturedCell{std::string(output.substr(i, n)), pen.fg, pen.bg};
      ++col;
      i += n;
    }
  }
  return cap;
}

// Makes the directory, starts the server with the wrapped command in a detached session, then asks
// for the pane's id and the socket's path, which the other methods and the destructor need.
TmuxSession::TmuxSession(const SessionOptions& options) : rows_(options.rows), cols_(options.cols) {
  std::string pattern = (fs::temp_directory_path() / "giro-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory for the session");
  dir_ = pattern;
  // The directory's unique name serves as the socket's name too, so sessions running side by side
  // do not share a server.
  socket_ = fs::path(dir_).filename().string();

  const char* path = std::getenv("PATH");
  const char* home = std::getenv("HOME");
  // One client call carries several commands, separated by bare ";" arguments. The options come
  // before new-session, so that a command that ends at once still leaves its pane to look at. env
  // -i clears the environment tmux would pass on, so the program gets PATH, HOME and what the
  // options name.
  std::vector<std::string> args = {"start-server",
                                   ";",
                                   "set",
                                   "-g",
                                   "remain-on-exit",
                                   "on",
                                   ";",
                                   "set",
                                   "-g",
                                   "remain-on-exit-format",
                                   "",
                                   ";",  // no "Pane is dead" line over the last screen
                                   "set",
                                   "-s",
                                   "escape-time",
                                   "0",
                                   ";",
                                   "set",
                                   "-g",
                                   "status",
                                   "off",
                                   ";",
                                   "new-session",
                                   "-d",
                                   "-x",
                                   std::to_string(cols_),
                                   "-y",
                                   std::to_string(rows_),
                                   "-P",
                                   "-F",
                                   "#{pane_id}",
                                   "env",
                                   "-i",
                                   std::string("PATH=") + (path ? path : "/usr/bin:/bin"),
                                   std::string("HOME=") + (home ? home : "/")};
  for (const auto& [name, value] : options.environment) args.push_back(literalArgument(name + "=" + value));
  const bool keepingModes = options.recordTerminalModes || !options.afterExit.empty() || options.asJob;
  // "giro-wrapper" becomes the shell's $0. What follows must keep the order in which the wrapper
  // takes $1, $2 and so on, before its shift leaves the command alone.
  for (std::string a : {"/bin/sh", "-c", keepingModes ? kWrapperKeepingModes : kWrapper, "giro-wrapper"})
    args.push_back(a);
  args.push_back(dir_ + "/pid");
  args.push_back(dir_ + "/status");
  if (keepingModes) {
    args.push_back(dir_ + "/modes");
    args.push_back(literalArgument(options.afterExit));
    // An empty argument holds the place: the wrapper shifts by five either way and tests it to see
    // whether to run a job.
    args.push_back(options.asJob ? dir_ + "/fg" : "");
  }
  for (const std::string& a : options.command) args.push_back(literalArgument(a));

  // /dev/null as the configuration keeps the user's own tmux settings out.
  std::vector<std::string> argv = {TMUX_PROGRAM, "-L", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  Ran ran = run(argv, dir_ + "/tmux.err");
  if (ran.status != 0) {
    std::string error = readFile(dir_ + "/tmux.err");
    // No destructor runs for a constructor that throws, so the directory is removed here.
    fs::remove_all(dir_);
    throw std::runtime_error("tmux did not start: " + error);
  }
  pane_ = trimmed(ran.out);
  try {
    socketPath_ = trimmed(tmux({"display", "-p", "-t", pane_, "#{socket_path}"}));
  } catch (...) {
    // By now the server is running and must be ended as well, before its directory goes.
    run({TMUX_PROGRAM, "-L", socket_, "-f", "/dev/null", "kill-server"}, dir_ + "/tmux.err");
    fs::remove_all(dir_);
    throw;
  }
}

TmuxSession::~TmuxSession() {
  // A destructor must not throw, so a failure to end the server is swallowed, and the removals
  // below report into an ignored error code.
  try {
    run({TMUX_PROGRAM, "-L", socket_, "-f", "/dev/null", "kill-server"}, dir_ + "/tmux.err");
  } catch (const std::exception&) {
  }
  std::error_code ignored;
  if (!socketPath_.empty()) fs::remove(socketPath_, ignored);
  // Last, because the run above still writes its error file there.
  fs::remove_all(dir_, ignored);
}

// Runs one tmux command and returns its output. Each argument is escaped, so a ";" at its end
// cannot begin a second command. args must not be empty, since its first entry names the command
// in the error.
std::string TmuxSession::tmux(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TMUX_PROGRAM, "-L", socket_, "-f", "/dev/null"};
  for (const std::string& a : args) argv.push_back(literalArgument(a));
  Ran ran = run(argv, dir_ + "/tmux.err");
  if (ran.status != 0)
    throw std::runtime_error("tmux " + args.front() + " failed: " + readFile(dir_ + "/tmux.err"));
  return ran.out;
}

void TmuxSession::sendText(std::string_view text) {
  // -l types the text letter by letter, so "Enter" is five characters and not the key; "--" lets
  // the text begin with a dash.
  if (!text.empty()) tmux({"send-keys", "-t", pane_, "-l", "--", std::string(text)});
}

// Without -l tmux takes these as names of keys, such as Escape or Up.
void TmuxSession::sendKeys(std::initializer_list<std::string_view> names) {
  std::vector<std::string> args = {"send-keys", "-t", pane_};
  for (std::string_view n : names) args.emplace_back(n);
  tmux(args);
}

void TmuxSession::sendBytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", pane_, "-H"};
  // Taken as unsigned char, so that 0xC3 is written "c3"; a negative char would be widened and not
  // fit in two digits.
  for (unsigned char b : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    args.emplace_back(hex);
  }
  if (!bytes.empty()) tmux(args);
}

Capture TmuxSession::capture() {
  // The size is asked for anew, because the cells are laid out by it and the pane may have changed
  // since the last look.
  std::istringstream size(tmux({"display", "-p", "-t", pane_, "#{pane_height} #{pane_width}"}));
  size >> rows_ >> cols_;
  // -e keeps the colour sequences and -N the blanks at the ends of rows, whose background counts
  // too.
  return parseCapture(tmux({"capture-pane", "-p", "-e", "-N", "-t", pane_}), rows_, cols_);
}

CursorState TmuxSession::cursor() {
  std::istringstream in(tmux({"display", "-p", "-t", pane_, "#{cursor_y} #{cursor_x} #{cursor_flag}"}));
  CursorState c;
  int visible = 1;
  in >> c.row >> c.col >> visible;
  // tmux counts from 0, the captures from 1: the top left corner is row 1, column 1.
  ++c.row;
  ++c.col;
  c.visible = visible != 0;
  return c;
}

// Looks at least once, even with a timeout of zero. The last screen seen is handed out on failure
// too, for the test's message.
bool TmuxSession::waitFor(const std::function<bool(const Capture&)>& condition,
                          std::chrono::milliseconds timeout, Capture* last) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Capture cap = capture();
    bool held = condition(cap);
    // Only after the condition has been evaluated, since the move empties cap.
    if (last) *last = std::move(cap);
    if (held) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool TmuxSession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor([text](const Capture& c) { return c.contains(text); }, timeout);
}

void TmuxSession::resize(int cols, int rows) {
  tmux({"resize-window", "-t", pane_, "-x", std::to_string(cols), "-y", std::to_string(rows)});
  // Reached only if tmux accepted the size; otherwise tmux() has thrown and the old size stands.
  cols_ = cols;
  rows_ = rows;
}

// The pid of the wrapper's shell, which is the parent of the program; programPid() gives the
// program's own.
int TmuxSession::panePid() {
  return toInt(trimmed(tmux({"display", "-p", "-t", pane_, "#{pane_pid}"})), "pane pid");
}

// The inner shell writes its own pid and then replaces itself with the command by exec, so the
// number is the command's. The file is moved into place whole, so any content is the full pid.
int TmuxSession::programPid() {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    std::string pid = trimmed(readFile(dir_ + "/pid"));
    if (!pid.empty()) return toInt(pid, "program pid");
    if (std::chrono::steady_clock::now() >= deadline) throw std::runtime_error("the command never started");
    std::this_thread::sleep_for(kPollInterval);
  }
}

void TmuxSession::signalProgram(int signal) {
  if (kill(programPid(), signal) != 0) throw std::runtime_error("cannot signal the program");
}

// Under the wrapper that keeps the modes, the pane lives on in a sleep after the program's end;
// exitStatus() tells of the end there.
bool TmuxSession::paneDead() { return trimmed(tmux({"display", "-p", "-t", pane_, "#{pane_dead}"})) == "1"; }

// Empty until the wrapper has seen the command end. The number is the shell's $?, so a program
// ended by SIGTERM gives 143.
std::optional<int> TmuxSession::exitStatus() {
  std::string status = trimmed(readFile(dir_ + "/status"));
  if (status.empty()) return std::nullopt;
  return toInt(status, "exit status");
}

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exitStatus()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

std::optional<std::string> TmuxSession::modesAtStart() {
  // The start file is written before the command starts, so it is whole once the pid is known.
  if (trimmed(readFile(dir_ + "/pid")).empty()) return std::nullopt;
  std::string modes = trimmed(readFile(dir_ + "/modes.start"));
  // Also empty in a session whose wrapper does not record modes.
  if (modes.empty()) return std::nullopt;
  return modes;
}

// The wrapper puts this file in place before the status file, so after a successful waitForExit()
// it is there, if modes are recorded at all.
std::optional<std::string> TmuxSession::modesAtEnd() {
  std::string modes = trimmed(readFile(dir_ + "/modes.end"));
  if (modes.empty()) return std::nullopt;
  return modes;
}

std::string TmuxSession::paneTty() { return trimmed(tmux({"display", "-p", "-t", pane_, "#{pane_tty}"})); }

std::string TmuxSession::paneModes() {
  // stty reads the modes of its standard input, hence the redirection from the pane's terminal.
  // The result has the form of modesAtStart(), so the two can be compared as text.
  Ran ran = run({"/bin/sh", "-c", "stty -g < \"$1\"", "sh", paneTty()}, dir_ + "/stty.err");
  if (ran.status != 0) throw std::runtime_error("stty failed: " + readFile(dir_ + "/stty.err"));
  return trimmed(ran.out);
}

// Lets a stopped job go on when the session runs it as one. The wrapper looks only for the file's
// existence and removes it before its fg, so each stop needs a call of its own.
void TmuxSession::continueJob() {
  // Written whole, then moved, so the shell never sees it half made.
  std::ofstream(dir_ + "/fg.new") << "fg\n";
  fs::rename(dir_ + "/fg.new", dir_ + "/fg");
}

char TmuxSession::programState() {
  // "pid (name) S ...": the name may hold blanks and parentheses, the state follows the last ")".
  std::string stat = readFile("/proc/" + std::to_string(programPid()) + "/stat");
  std::size_t close = stat.rfind(')');
  // A blank stands between the ")" and the state, hence the 2. A process that is gone leaves an
  // empty text and gives 0.
  if (close == std::string::npos || close + 2 >= stat.size()) return 0;
  return stat[close + 2];
}

// Reads a field of /proc/PID/status by its name without the colon: for a line "VmRSS:  1234 kB"
// the result is 1234, as stol skips the blanks and stops at the unit. It is -1 if the field is
// missing or holds no number.
long TmuxSession::programMemoryKb(std::string_view field) {
  std::istringstream status(readFile("/proc/" + std::to_string(programPid()) + "/status"));
  const std::string label = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, label.size(), label) != 0) continue;
    try {
      return std::stol(line.substr(label.size()));
    } catch (const std::exception&) {
      return -1;
    }
  }
  return -1;
}

// rchar counts the bytes the process got from read calls, from a terminal as well as from files.
// The result is -1 if the counter cannot be read.
long TmuxSession::programBytesRead() {
  std::istringstream io(readFile("/proc/" + std::to_string(programPid()) + "/io"));
  for (std::string name; io >> name;) {
    long value = -1;
    io >> value;
    if (name == "rchar:") return value;
  }
  return -1;
}

}  // namespace giro::e2e
