#pragma once
// What /proc tells of a process: its parent and state, how often it has run,
// and its children.

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace giro::e2e {

// The state letter and parent pid of /proc/PID/stat, past the command's name.
struct ProcessStat {
  int parent = 0;
  char state = 0;  // 0 once the process has gone
};

inline ProcessStat statOf(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream text;
  text << file.rdbuf();
  const std::string stat = text.str();
  const std::size_t close = stat.rfind(')');
  ProcessStat found;
  if (close == std::string::npos) return found;
  std::istringstream rest(stat.substr(close + 1));
  rest >> found.state >> found.parent;
  return found;
}

// How often the process has been switched to: it has run when the count moved.
inline long switchesOf(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long switches = 0;
  for (std::string line; std::getline(status, line);)
    if (line.find("ctxt_switches:") != std::string::npos)
      switches += std::atol(line.c_str() + line.find(':') + 1);
  return switches;
}

// The process's children, zombies included: only its own, never another
// test's run of the same program.
inline std::vector<int> childrenOf(int parent) {
  std::vector<int> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid > 0 && statOf(pid).parent == parent) children.push_back(pid);
  }
  closedir(proc);
  return children;
}

}  // namespace giro::e2e
