/*
 * Runs a table of made-up environments, passed as plain pointers and not read from the process,
 * through startUpTerminal and compares the verdict and the terminal type it returns.
 */
#include "terminal/start_up_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace giro {
namespace {

TEST(StartUpEnvironment, TellsWhetherTheTypeIsPlayableAndWhatTheRendererIsTold) {
  struct Case {
    const char* what;
    // In order: TERM, COLORTERM, LC_ALL, LC_CTYPE, LANG. nullptr means not set, and must come out
    // as an empty string.
    StartUpVariables found;
    bool playable;
    std::string term, colorterm;
    // The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides alone: "C" in
    // LC_ALL beats "C.UTF-8" in LANG and gives false.
    bool utf8;
  };
  const Case cases[] = {
      {"nothing set", {}, false, "", "", false},
      {"an empty TERM", {"", "truecolor", nullptr, nullptr, "C.UTF-8"}, false, "", "truecolor", true},
      {"dumb", {"dumb", nullptr, nullptr, nullptr, "C.UTF-8"}, false, "dumb", "", true},
      {"a colour terminal in a UTF-8 locale",
       {"xterm-256color", "truecolor", nullptr, nullptr, "it_IT.UTF-8"},
       true,
       "xterm-256color",
       "truecolor",
       true},
      {"no COLORTERM, no locale", {"linux", nullptr, nullptr, nullptr, nullptr}, true, "linux", "", false},
      {"LC_ALL over LANG", {"vt100", nullptr, "C", nullptr, "C.UTF-8"}, true, "vt100", "", false},
      {"LC_CTYPE over LANG", {"screen", nullptr, nullptr, "it_IT.utf8", "C"}, true, "screen", "", true},
      {"an empty LC_ALL counts as unset",
       {"screen", nullptr, "", nullptr, "C.UTF-8"},
       true,
       "screen",
       "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StartUpTerminal made = startUpTerminal(c.found);
    EXPECT_EQ(made.playable, c.playable);
    EXPECT_EQ(made.type.term, c.term);
    EXPECT_EQ(made.type.colorterm, c.colorterm);
    EXPECT_EQ(made.type.utf8, c.utf8);
  }
}

}  // namespace
}  // namespace giro
