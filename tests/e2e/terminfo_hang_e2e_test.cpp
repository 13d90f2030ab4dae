// The terminal type's entry is read by a child process. An entry that never
// answers, as a FIFO or a file on a hung mount does, must not hold the
// program raw and deaf, and the reader given up on must not stay behind; a
// library that crashes in the reader must not touch the program's terminal.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/process_table.h"
#include "support/e2e/consultation_play.h"

namespace giro::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A terminfo folder whose tmux-256color entry is a FIFO, removed with the object.
struct HangingEntry {
  std::string folder = (fs::path(testing::TempDir()) / "terminfo-XXXXXX").string();
  HangingEntry() {
    if (mkdtemp(folder.data()) == nullptr) return;
    // Both layouts the library looks in: by first letter, and by its code.
    for (const char* sub : {"t", "74"}) {
      fs::create_directory(fs::path(folder) / sub);
      mkfifo((fs::path(folder) / sub / "tmux-256color").c_str(), 0600);
    }
  }
  ~HangingEntry() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  HangingEntry(const HangingEntry&) = delete;
  HangingEntry& operator=(const HangingEntry&) = delete;
};

// The program told to look for its type's entry in the folder.
SessionOptions sessionWith(const HangingEntry& entry) {
  Environment environment = trueColourTerminal();
  environment.push_back({"TERMINFO", entry.folder});
  return programSession(environment);
}

TEST(TerminfoEntry, ThatNeverAnswersHoldsNeitherTheTitleNorTheEnd) {
  const HangingEntry entry;
  TmuxSession tmux(sessionWith(entry));
  EXPECT_TRUE(cameAbout(tmux, titleOnScreen, "the title"));
  tmux.sendKeys({"Escape"});
  EXPECT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_TRUE(modesKept(tmux));
}

// The reader is given a short while, then killed; once it has gone it is
// reaped, and no zombie waits on the program for the rest of its life.
TEST(TerminfoEntry, ThatNeverAnswersLeavesNoReaderBehind) {
  const HangingEntry entry;
  TmuxSession tmux(sessionWith(entry));
  ASSERT_TRUE(cameAbout(tmux, titleOnScreen, "the title"));
  const int program = tmux.programPid();
  // Well past the reader's while.
  std::this_thread::sleep_for(1s);
  std::vector<int> children;
  EXPECT_TRUE(eventually([&] { return (children = childrenOf(program)).empty(); }, 3s))
      << "the program's child " << children.front() << " in state " << statOf(children.front()).state;
  tmux.sendKeys({"Escape"});
  EXPECT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);
}

// A terminfo library whose setupterm aborts: the reader dies, the program
// keeps its terminal raw and plays as if the type had no entry.
TEST(TerminfoLibrary, ThatAbortsInTheReaderLeavesTheProgramItsTerminal) {
  Environment environment = trueColourTerminal();
  environment.push_back({"LD_LIBRARY_PATH", ABORTING_TERMINFO_FOLDER});
  TmuxSession tmux(programSession(environment));
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  const std::string raw = tmux.paneModes();
  ASSERT_NE(raw, tmux.modesAtStart().value_or("")) << "the program has the terminal raw";
  // Well past the reader's end.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(tmux.paneModes(), raw) << "the terminal's modes once the reader has died";
  ASSERT_TRUE(goOnFrom(tmux, Phase::Title));
  EXPECT_TRUE(childrenOf(tmux.programPid()).empty()) << "the dead reader is not reaped";
}

}  // namespace
}  // namespace giro::e2e
