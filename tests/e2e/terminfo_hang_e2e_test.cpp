// A terminfo entry that never answers, as a FIFO or a file on a hung mount
// does: the program must not wait for it raw and deaf, but go on with what
// it knows of the terminal type by itself.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/e2e/consultation_play.h"

namespace giro::e2e {
namespace {

namespace fs = std::filesystem;

TEST(TerminfoEntry, ThatNeverAnswersHoldsNeitherTheTitleNorTheEnd) {
  std::string folder = (fs::path(testing::TempDir()) / "terminfo-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  // Both layouts the library looks in: by first letter, and by its code.
  for (const char* sub : {"t", "74"}) {
    fs::create_directory(fs::path(folder) / sub);
    ASSERT_EQ(mkfifo((fs::path(folder) / sub / "tmux-256color").c_str(), 0600), 0);
  }

  Environment environment = trueColourTerminal();
  environment.push_back({"TERMINFO", folder});
  TmuxSession tmux(programSession(environment));
  EXPECT_TRUE(cameAbout(tmux, titleOnScreen, "the title"));
  tmux.sendKeys({"Escape"});
  EXPECT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_TRUE(modesKept(tmux));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace giro::e2e
