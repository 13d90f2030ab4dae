#pragma once
// The program inside a second tmux in the pane, its own bytes logged by
// script(1) on the way.
//
// Inside its own pane tmux keeps erased cells in their background but does
// not report that background at the end of a row, so the program runs in a
// second tmux inside the pane: that one draws to the pane as to a terminal
// without bce (TERM=tmux-256color), with blanks, and the pane shows what the
// erases left.
//
// Every process of the run ends with it, however the test ends: script(1)
// ignores the hang-up that ends the inner server, so it and the program are
// started to die with their parents (PR_SET_PDEATHSIG), and the run waits
// for them and ends them itself when they are slow to go. Only the run's own
// processes are ended: those whose pids it noted, that carry its mark while
// the run is whole, followed from then on by pidfd.

#include <optional>
#include <string>

#include "support/e2e/tmux_session.h"

namespace giro::e2e {

class NestedRun {
 public:
  // programEnvironment: the program's variables, "NAME=value ..." as env(1) takes them.
  explicit NestedRun(const std::string& programEnvironment);
  ~NestedRun();  // ends every process of the run and removes its folder; never throws
  NestedRun(const NestedRun&) = delete;
  NestedRun& operator=(const NestedRun&) = delete;

  TmuxSession& tmux() { return *tmux_; }
  // What the program has written to its terminal so far.
  std::string log() const;
  const std::string& folder() const { return dir_; }
  // The pids of script(1) and of the program, once they have started (0 until then).
  int scriptPid() const;
  int programPid() const;

 private:
  std::string dir_;
  std::optional<TmuxSession> tmux_;
};

// Whether the process has gone (or is dead and waits for its parent).
bool processGone(int pid);

}  // namespace giro::e2e
