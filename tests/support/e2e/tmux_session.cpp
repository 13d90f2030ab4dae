/*
 * Runs programs inside a private tmux server and lets a test type to them and read back what they
 * show. The constructor makes a folder with a named pipe, then hands tmux one command line that
 * sets options, starts the watchdog and opens the pane with the shell wrapper. From then on the
 * methods work in two ways: through tmux commands, which all go through run(), and through small
 * files in the session's folder that the wrapper and the test leave for each other. Whatever takes
 * time is polled with eventually(). Errors surface as std::runtime_error, except in shutDown(),
 * which the destructor calls.
 */
#include "support/e2e/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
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

// The pause between two tries of a condition: a one-second wait makes at most about fifty tries,
// fewer when each try starts a tmux client.
constexpr auto kPollInterval = 20ms;

// What the wrapper sets the pane's title to once the command has ended.
constexpr std::string_view kEndedTitle = "giro-e2e-ended";

// Runs the command in the pane: notes the terminal's modes around it, its
// pid once it has started and its exit status once it has ended, each file
// appearing whole (written, then moved); prints a text after it and the
// title marker, then waits on the test's pipe. Given a file name j, it runs
// the command as a job (set -m); whenever the job has stopped, it waits for
// that file to appear and then brings the job back with fg.
constexpr const char* kWrapper =
    "p=$1 s=$2 m=$3 e=$4 j=$5 t=$6 w=$7; shift 7; stty -g > \"$m.start\"; "
    "if [ -n \"$j\" ]; then set -m; fi; "
    "/bin/sh -c 'echo $$ > \"$0.new\" && mv \"$0.new\" \"$0\" && exec \"$@\"' \"$p\" \"$@\"; r=$?; "
    "if [ -n \"$j\" ]; then while kill -0 \"$(cat \"$p\")\" 2>/dev/null; do "
    "while [ ! -e \"$j\" ]; do sleep 0.02; done; rm -f \"$j\"; fg > /dev/null; r=$?; done; fi; "
    "stty -g > \"$m.end.new\"; mv \"$m.end.new\" \"$m.end\"; printf '%s\\033]2;%s\\033\\\\' \"$e\" \"$t\"; "
    "echo $r > \"$s.new\"; mv \"$s.new\" \"$s\"; exec cat \"$w\" > /dev/null";

// Runs in the server: once the pipe has no writer left, the test has gone.
// The session's folder and the folders the session owns follow the server.
constexpr const char* kWatchdog =
    "exec 3< \"$0\"; : > \"$1\"; cat <&3 > /dev/null; \"$2\" -S \"$3\" kill-server; shift 3; rm -rf \"$@\"";

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'. An empty string gives '', which still counts
// as an argument.
std::string shellQuoted(std::string_view s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The status is the exit code, or -1 when the child did not exit by itself, for instance after a
// signal. Only standard output is kept in out; errors go to the file named in the call to run().
struct Ran {
  int status;
  std::string out;
};

// The tmux client must not think it runs inside another tmux.
std::vector<std::string> clientEnvironment() {
  std::vector<std::string> env;
  // The five characters compared include the "=", so TMUX_TMPDIR and other names that merely begin
  // with TMUX are kept.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMUX=", 5) != 0) env.emplace_back(*e);
  return env;
}

// The pointers lead into the strings passed in, so those must stay alive and unchanged while the
// result is used. The null at the end is what posix_spawn needs to find the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Starts a program by its path, without a search of PATH, waits for it and returns its status and
// output. A failure to start throws; a non-zero status does not, so each caller decides what that
// means.
Ran run(std::vector<std::string> argv, const std::string& errorFile) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries these actions out in the order they were added: the pipe's write end must
  // become descriptor 1 before the original is closed. Standard input is /dev/null, so the child
  // cannot take input meant for the test.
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
  // The parent must give up its own write end, or the read loop below would never see the end of
  // the output.
  close(pipeFds[1]);
  Ran ran{-1, {}};
  if (failed) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
  }
  char buffer[4096];
  // All output is read before waitpid: a child with more to say than the pipe holds would block in
  // its write, and waiting for it first would hang both.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    ran.out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  // A signal that arrives in the test may interrupt the wait, which is then simply taken up again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

// A file that cannot be opened gives an empty string, not an error. The polling methods count on
// this: for them a missing file and an empty one both mean "not yet".
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// tmux takes an argument ending in ";" as the end of a command; "\;" keeps it.
std::string literalArgument(std::string arg) {
  if (!arg.empty() && arg.back() == ';') arg.insert(arg.size() - 1, "\\");
  return arg;
}

// Takes newlines and blanks off the end only, enough for the line end that tmux, echo and stty put
// after a value.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Turns a missing or garbled number into an error that names the value and quotes the text. Digits
// at the front are enough for stoi, so "12x" gives 12, while "" throws.
int toInt(const std::string& s, const char* what) {
  try {
    return std::stoi(s);
  } catch (const std::exception&) {
    throw std::runtime_error(std::string("tmux gave no ") + what + ": \"" + s + "\"");
  }
}

// Each folder comes with a blank before it, so the list can be put straight after the session's
// folder in the watchdog's command line; with no folders it adds nothing.
std::string ownedFolders(const SessionOptions& options) {
  std::string list;
  for (const std::string& folder : options.ownedFolders) list += " " + shellQuoted(folder);
  return list;
}

// An empty TMUX_TMPDIR counts as unset. A folder named there is made when it does not exist yet,
// since mkdtemp creates only the last part of a path.
std::string sessionParent() {
  const char* tmpdir = std::getenv("TMUX_TMPDIR");
  if (tmpdir && *tmpdir) {
    fs::create_directories(tmpdir);
    return tmpdir;
  }
  return fs::temp_directory_path().string();
}

}  // namespace

// The condition is tried before the clock is looked at, so it runs at least once even with a
// timeout of zero. A slow condition is not cut short, and what it throws reaches the caller. The
// steady clock keeps the deadline from moving when the system time is set.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

// The steps build on one another: the folder, the pipe in it, then the server whose watchdog and
// wrapper open that pipe. The object is ready only once the watchdog has reported itself.
TmuxSession::TmuxSession(const SessionOptions& options) : rows_(options.rows), cols_(options.cols) {
  std::string pattern = sessionParent() + "/giro-e2e-XXXXXX";
  // mkdtemp writes the name it chose over the X's in place, so afterwards the pattern is the
  // folder's real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory for the session");
  dir_ = pattern;
  socket_ = dir_ + "/socket";
  const std::string pipe = dir_ + "/alive";
  // Opened for reading and writing, the pipe does not make the test wait here for a partner.
  // O_CLOEXEC keeps the descriptor out of the tmux server started below; a copy there would be a
  // writer that stays, and the watchdog would never see the pipe end.
  if (mkfifo(pipe.c_str(), 0600) != 0 || (alive_ = open(pipe.c_str(), O_RDWR | O_CLOEXEC)) < 0) {
    fs::remove_all(dir_);
    throw std::runtime_error("cannot make the session's pipe");
  }

  // Either variable may be unset, which getenv reports as null; the argument list then uses fixed
  // defaults. They have to be named there because env -i starts the pane with an empty
  // environment.
  const char* path = std::getenv("PATH");
  const char* home = std::getenv("HOME");
  // clang-format off
  std::vector<std::string> args = {
      "start-server", ";",
      "set", "-g", "remain-on-exit", "on", ";",
      "set", "-g", "remain-on-exit-format", "", ";",  // no "Pane is dead" line over the last screen
      "set", "-s", "escape-time", "0", ";",
      "set", "-g", "status", "off", ";",
      // Started with the session, so that no moment is left without it.
      "run-shell", "-b",
      "/bin/sh -c " + shellQuoted(kWatchdog) + " " + shellQuoted(pipe) + " " + shellQuoted(dir_ + "/watching") +
          " " + shellQuoted(TMUX_PROGRAM) + " " + shellQuoted(socket_) + " " + shellQuoted(dir_) +
          ownedFolders(options) + " > /dev/null 2>&1", ";",
      "new-session", "-d", "-x", std::to_string(cols_), "-y", std::to_string(rows_), "-P", "-F", "#{pane_id}",
      "env", "-i", std::string("PATH=") + (path ? path : "/usr/bin:/bin"), std::string("HOME=") + (home ? home : "/")};
  // clang-format on
  for (const auto& [name, value] : options.environment) args.push_back(literalArgument(name + "=" + value));
  for (std::string a : {"/bin/sh", "-c", kWrapper, "giro-wrapper"}) args.push_back(a);
  // The order must match the wrapper's p, s, m, e, j, t and w, which it takes before its shift 7;
  // "giro-wrapper" above is its $0. Without a job the fifth is an empty string and not left out,
  // or the later ones would move up a place.
  for (std::string a : {dir_ + "/pid", dir_ + "/status", dir_ + "/modes", literalArgument(options.afterExit),
                        options.asJob ? dir_ + "/fg" : "", std::string(kEndedTitle), pipe})
    args.push_back(a);
  // The command's words come last, where the wrapper's "$@" finds them. They are escaped one by
  // one because a bare ";" in this list separates tmux commands.
  for (const std::string& a : options.command) args.push_back(literalArgument(a));

  std::vector<std::string> argv = {TMUX_PROGRAM, "-S", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  try {
    Ran ran = run(argv, dir_ + "/tmux.err");
    if (ran.status != 0) throw std::runtime_error("tmux did not start: " + readFile(dir_ + "/tmux.err"));
    // The only output expected is the pane id that new-session prints for -P and -F, with a line
    // end that has to go before the id can serve as a target.
    pane_ = trimmed(ran.out);
    // The watchdog creates this file after it has opened the pipe for reading, so from here on the
    // end of the test cannot escape it.
    if (!eventually([&] { return fs::exists(dir_ + "/watching"); }))
      throw std::runtime_error("the session's watchdog never started");
  } catch (...) {
    // C++ runs no destructor for an object whose constructor throws, so the server, the pipe and
    // the folder are cleared away here before the error goes on.
    shutDown();
    throw;
  }
}

TmuxSession::~TmuxSession() { shutDown(); }

// Called by the destructor: throws nothing.
void TmuxSession::shutDown() {
  try {
    run({TMUX_PROGRAM, "-S", socket_, "-f", "/dev/null", "kill-server"}, "/dev/null");
  } catch (...) {
    // The watchdog ends the server when the pipe closes below.
  }
  // Closing comes after the attempt to kill the server, and the -1 keeps a descriptor from being
  // closed twice. The folder goes last; the watchdog may be removing it at the same moment, so
  // errors there are ignored.
  if (alive_ >= 0) close(alive_);
  alive_ = -1;
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

// Runs one tmux command; a ";" at the end of an argument is escaped, so it stays text and starts
// no second command. The arguments must not be empty, as the first names the command in the error.
// The error file is emptied on each run, so the message belongs to this call.
std::string TmuxSession::tmux(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TMUX_PROGRAM, "-S", socket_, "-f", "/dev/null"};
  for (const std::string& a : args) argv.push_back(literalArgument(a));
  Ran ran = run(argv, dir_ + "/tmux.err");
  if (ran.status != 0)
    throw std::runtime_error("tmux " + args.front() + " failed: " + readFile(dir_ + "/tmux.err"));
  return ran.out;
}

void TmuxSession::sendText(std::string_view text) {
  // With -l, "Enter" is typed as five letters instead of pressing the key, and "--" lets the text
  // begin with a dash.
  if (!text.empty()) tmux({"send-keys", "-t", pane_, "-l", "--", std::string(text)});
}

void TmuxSession::sendKeys(std::initializer_list<std::string_view> names) {
  std::vector<std::string> args = {"send-keys", "-t", pane_};
  for (std::string_view n : names) args.emplace_back(n);
  tmux(args);
}

void TmuxSession::sendBytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", pane_, "-H"};
  // The bytes are taken as unsigned: a signed 0xE9 would be widened to ffffffe9 and cut to "ff" in
  // the three-character buffer.
  for (unsigned char b : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    args.emplace_back(hex);
  }
  if (!bytes.empty()) tmux(args);
}

Capture TmuxSession::capture() {
  // The size is asked of tmux each time, and the fields follow it, so the capture is parsed with
  // the pane's present rows and columns. In the capture, -e keeps the colours and -N the blanks at
  // the ends of rows.
  std::istringstream size(tmux({"display", "-p", "-t", pane_, "#{pane_height} #{pane_width}"}));
  size >> rows_ >> cols_;
  return parseCapture(tmux({"capture-pane", "-p", "-e", "-N", "-t", pane_}), rows_, cols_);
}

CursorState TmuxSession::cursor() {
  std::istringstream in(tmux({"display", "-p", "-t", pane_, "#{cursor_y} #{cursor_x} #{cursor_flag}"}));
  CursorState c;
  int visible = 1;
  in >> c.row >> c.col >> visible;
  // tmux counts from 0 and CursorState from 1: an answer of "0 0 1" becomes row 1, column 1,
  // visible.
  ++c.row;
  ++c.col;
  c.visible = visible != 0;
  return c;
}

bool TmuxSession::waitFor(const std::function<bool(const Capture&)>& condition,
                          std::chrono::milliseconds timeout, Capture* last) {
  Capture cap;
  const bool held = eventually(
      [&] {
        cap = capture();
        return condition(cap);
      },
      timeout);
  // The capture handed back is the one the condition saw last, on failure too, so a test can show
  // the screen that did not satisfy it.
  if (last) *last = std::move(cap);
  return held;
}

bool TmuxSession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor([text](const Capture& c) { return c.contains(text); }, timeout);
}

void TmuxSession::resize(int cols, int rows) {
  tmux({"resize-window", "-t", pane_, "-x", std::to_string(cols), "-y", std::to_string(rows)});
  // Reached only when tmux took the new size, since tmux() throws otherwise.
  cols_ = cols;
  rows_ = rows;
}

int TmuxSession::programPid() {
  std::string pid;
  // The wrapper's inner shell writes its own pid and then becomes the command by exec, so this
  // number is the command's. The file stays after the command has ended, and later calls still get
  // the pid at once.
  if (!eventually([&] { return !(pid = trimmed(readFile(dir_ + "/pid"))).empty(); }))
    throw std::runtime_error("the command never started");
  return toInt(pid, "program pid");
}

void TmuxSession::signalProgram(int signal) {
  if (kill(programPid(), signal) != 0) throw std::runtime_error("cannot signal the program");
}

std::optional<int> TmuxSession::exitStatus() {
  // The wrapper prints the title marker before it moves the status file into place, but tmux may
  // not have read the marker yet. Hence both are checked, the file first, because it costs no tmux
  // call while the command is still running.
  const std::string status = trimmed(readFile(dir_ + "/status"));
  if (status.empty()) return std::nullopt;
  if (trimmed(tmux({"display", "-p", "-t", pane_, "#{pane_title}"})) != kEndedTitle) return std::nullopt;
  return toInt(status, "exit status");
}

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
  // Asks whether there is a status, not what it is, so an exit with 0 ends the wait as well.
  return eventually([&] { return exitStatus().has_value(); }, timeout);
}

std::optional<std::string> TmuxSession::modesAtStart() {
  // The start file is written before the command starts, so it is whole once the pid is known.
  if (trimmed(readFile(dir_ + "/pid")).empty()) return std::nullopt;
  std::string modes = trimmed(readFile(dir_ + "/modes.start"));
  if (modes.empty()) return std::nullopt;
  return modes;
}

std::optional<std::string> TmuxSession::modesAtEnd() {
  std::string modes = trimmed(readFile(dir_ + "/modes.end"));
  if (modes.empty()) return std::nullopt;
  return modes;
}

std::string TmuxSession::paneTty() { return trimmed(tmux({"display", "-p", "-t", pane_, "#{pane_tty}"})); }

std::string TmuxSession::paneModes() {
  // stty works on its standard input, so the pane's device is opened there. The path goes in as $1
  // and not into the script's text, which spares it any quoting; "sh" fills $0.
  Ran ran = run({"/bin/sh", "-c", "stty -g < \"$1\"", "sh", paneTty()}, dir_ + "/stty.err");
  if (ran.status != 0) throw std::runtime_error("stty failed: " + readFile(dir_ + "/stty.err"));
  return trimmed(ran.out);
}

void TmuxSession::setPaneModes(const std::string& modes) {
  // The quoted $2 reaches stty as a single word: a string from stty -g fits, a list of several
  // settings does not.
  Ran ran = run({"/bin/sh", "-c", "stty \"$2\" < \"$1\"", "sh", paneTty(), modes}, dir_ + "/stty.err");
  if (ran.status != 0) throw std::runtime_error("stty failed: " + readFile(dir_ + "/stty.err"));
}

// Each file brings the job back once, as the wrapper removes it before fg. One written while the
// job still runs is kept, and the next stop is then undone at once.
void TmuxSession::continueJob() {
  // Written whole, then moved, so the shell never sees it half made.
  std::ofstream(dir_ + "/fg.new") << "fg\n";
  fs::rename(dir_ + "/fg.new", dir_ + "/fg");
}

char TmuxSession::programState() {
  // "pid (name) S ...": the name may hold blanks and parentheses, the state follows the last ")".
  std::string stat = readFile("/proc/" + std::to_string(programPid()) + "/stat");
  // In "7 (x) y) S 1" the last ")" is at index 7, so the state is read at index 9: S. A process
  // that has gone has no stat file, and the empty text gives 0.
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return 0;
  return stat[close + 2];
}

long TmuxSession::programMemoryKb(std::string_view field) {
  std::istringstream status(readFile("/proc/" + std::to_string(programPid()) + "/status"));
  // The colon makes the whole field name match. From "VmRSS:    1234 kB" stol gets the rest of the
  // line, skips the blanks and stops before the unit: 1234.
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

long TmuxSession::programIo(std::string_view field) {
  std::istringstream io(readFile("/proc/" + std::to_string(programPid()) + "/io"));
  const std::string label = std::string(field) + ":";
  // The file is read as pairs of a name and a number; the name still has its colon, like the
  // label. Without a readable file the loop does not run, and the answer is -1.
  for (std::string name; io >> name;) {
    long value = -1;
    io >> value;
    if (name == label) return value;
  }
  return -1;
}

long TmuxSession::programBytesRead() { return programIo("rchar"); }

long TmuxSession::programBytesWritten() { return programIo("wchar"); }

bool TmuxSession::programEnded() {
  const char state = programState();
  // 'Z' is a process that has ended but has not been waited for by its parent.
  return state == 0 || state == 'Z';
}

}  // namespace giro::e2e
