#include "support/e2e/nested_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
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

// The run's processes still running, each as a pidfd, which stays with the
// process whatever becomes of its pid. Taken while the run is whole: once a
// process is on its way out its environment can no longer be read.
std::vector<int> ownProcesses(const std::vector<int>& pids, const std::string& mark) {
  std::vector<int> fds;
  for (int pid : pids) {
    if (pid <= 0) continue;
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) continue;
    if (!processGone(pid) && carriesMark(pid, mark)) {
      fds.push_back(fd);
    } else {
      close(fd);
    }
  }
  return fds;
}

// Waits until every process has ended (its pidfd turns readable), at most `timeout`.
bool allEnded(const std::vector<int>& fds, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (int fd : fds) {
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ended{fd, POLLIN, 0};
      const int n = poll(&ended, 1, static_cast<int>(std::max<long long>(0, left.count())));
      if (n == 1) break;
      if (n == 0) return false;
      if (errno != EINTR) break;
    }
  }
  return true;
}

// Waits for the run's processes to go, and kills those still there at the deadline.
void endProcesses(const std::vector<int>& fds) {
  if (!allEnded(fds, kGrace)) {
    for (int fd : fds) syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
    allEnded(fds, std::chrono::seconds(2));
  }
  for (int fd : fds) close(fd);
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
    const std::vector<int> ours = ownProcesses({scriptPid(), programPid()}, dir_);
    runQuietly({TMUX_PROGRAM, "-S", dir_ + "/inner", "kill-server"});
    tmux_.reset();
    endProcesses(ours);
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
