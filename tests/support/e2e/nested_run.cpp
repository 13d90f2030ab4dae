#include "support/e2e/nested_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace giro::e2e {
namespace {

namespace fs = std::filesystem;

// The variable that marks the run's processes: its value is the run's folder.
constexpr std::string_view kMark = "GIRO_NESTED_RUN";
// How long the processes are given to go by themselves once the servers are gone.
constexpr auto kGrace = std::chrono::seconds(10);

std::string shellQuoted(std::string_view s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int pidIn(const std::string& path) {
  const std::string text = readFile(path);
  int pid = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Whether the process is still one of the run's: a pid noted once may have
// gone and been given to another process since.
bool carriesMark(int pid, const std::string& mark) {
  const std::string environment = readFile("/proc/" + std::to_string(pid) + "/environ");
  const std::string wanted = std::string(kMark) + "=" + mark;
  for (std::size_t at = 0; at < environment.size();) {
    const std::size_t end = environment.find('\0', at);
    if (environment.compare(at, (end == std::string::npos ? environment.size() : end) - at, wanted) == 0)
      return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

// Runs a command with no input or output and waits for it; never throws.
void runQuietly(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Waits for the run's processes to go, and kills those still there at the deadline.
void endProcesses(const std::vector<int>& pids, const std::string& mark) {
  const auto deadline = std::chrono::steady_clock::now() + kGrace;
  auto left = [&] {
    std::vector<int> alive;
    for (int pid : pids)
      if (pid > 0 && !processGone(pid) && carriesMark(pid, mark)) alive.push_back(pid);
    return alive;
  };
  while (!left().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (int pid : left()) kill(pid, SIGKILL);
  const auto killed = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!left().empty() && std::chrono::steady_clock::now() < killed)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

bool processGone(int pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return true;
  const char state = stat[close + 2];
  return state == 'Z' || state == 'X';
}

NestedRun::NestedRun(const std::string& programEnvironment) {
  dir_ = testing::TempDir() + "giro-nested-XXXXXX";
  if (!mkdtemp(dir_.data())) throw std::runtime_error("cannot make a directory for the run");
  try {
    // The inner server goes with its last client, when the pane closes.
    // The outer pane shows 24-bit colour as it came.
    std::ofstream(dir_ + "/conf") << "set -g status off\nset -s exit-unattached on\nset -s escape-time 0\n"
                                     "set -as terminal-features ',*:RGB'\n";
    // Each notes its pid, then becomes what it runs.
    const std::string program = "echo $$ > " + shellQuoted(dir_ + "/program.pid") +
                                " && exec setpriv --pdeathsig KILL " + shellQuoted(GIROSCOPIO_BINARY);
    const std::string script = "echo $$ > " + shellQuoted(dir_ + "/script.pid") + " && exec env " +
                               programEnvironment + " " + std::string(kMark) + "=" + shellQuoted(dir_) +
                               " setpriv --pdeathsig KILL script -q -f -c " + shellQuoted(program) + " " +
                               shellQuoted(dir_ + "/log");
    SessionOptions options;
    options.environment = {{"TERM", "tmux-256color"}, {"LANG", "C.UTF-8"}};
    options.command = {
        "/bin/sh", "-c", "exec env -u TMUX tmux -S \"$1/inner\" -f \"$1/conf\" new-session \"$2\"",
        "sh",      dir_, script};
    options.ownedFolders = {dir_};
    tmux_.emplace(options);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    throw;
  }
}

NestedRun::~NestedRun() {
  try {
    const std::vector<int> pids = {scriptPid(), programPid()};
    runQuietly({TMUX_PROGRAM, "-S", dir_ + "/inner", "kill-server"});
    tmux_.reset();
    endProcesses(pids, dir_);
  } catch (...) {
    // Whatever is left goes with its parents, and the folder below.
  }
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string NestedRun::log() const { return readFile(dir_ + "/log"); }

int NestedRun::scriptPid() const { return pidIn(dir_ + "/script.pid"); }

int NestedRun::programPid() const { return pidIn(dir_ + "/program.pid"); }

}  // namespace giro::e2e
