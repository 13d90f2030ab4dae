/*
 * Checks how a terminal's name, the COLORTERM value and the terminfo facts together settle the
 * colour depth and the two kinds of erase. Each test walks a table of cases through functions that
 * get everything as arguments, so the environment of the test run plays no part.
 */
#include "console/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <vector>

namespace giro {
namespace {

TEST(TerminalCapabilities, DepthComesFromTheTypeColortermAndTerminfo) {
  const TerminfoFacts none;
  // The second flag is directColour, which gives 24 bits even without COLORTERM, as in the
  // "xterm-direct" row.
  const TerminfoFacts direct{true, true, false};
  struct Case {
    const char* term;
    const char* colorterm;
    TerminfoFacts facts;
    ColourDepth depth;
  };
  // Only "truecolor" and "24bit" raise the depth here: "yes" leaves tmux-256color at its 256
  // colours. For screen the terminfo flag still wins: "screen-256color" with "truecolor" is
  // Cube256 with none but TrueColour with direct.
  const std::vector<Case> cases = {
      {"xterm-256color", "truecolor", none, ColourDepth::TrueColour},
      {"xterm", "24bit", none, ColourDepth::TrueColour},
      {"", "truecolor", none, ColourDepth::TrueColour},
      {"tmux-256color", "truecolor", none, ColourDepth::TrueColour},
      {"xterm-direct", "", direct, ColourDepth::TrueColour},
      {"vte-256color", "truecolor", none, ColourDepth::TrueColour},
      {"xterm-256color", "", none, ColourDepth::Cube256},
      {"tmux-256color", "yes", none, ColourDepth::Cube256},
      // COLORTERM comes along into screen, the console and old types, which
      // cannot show 24 bits.
      {"screen", "truecolor", none, ColourDepth::Ansi16},
      {"screen-256color", "truecolor", none, ColourDepth::Cube256},
      {"screen.xterm-256color", "24bit", none, ColourDepth::Cube256},
      {"screen-256color", "truecolor", direct, ColourDepth::TrueColour},
      {"vt100", "truecolor", none, ColourDepth::Ansi16},
      {"vt220", "24bit", none, ColourDepth::Ansi16},
      {"ansi", "truecolor", none, ColourDepth::Ansi16},
      {"linux", "truecolor", none, ColourDepth::LinuxConsole},
      {"linux", "", none, ColourDepth::LinuxConsole},
      {"linux-16color", "", none, ColourDepth::LinuxConsole},
      {"xterm", "", none, ColourDepth::Ansi16},
      {"", "", none, ColourDepth::Ansi16},
  };
  // The RGB suffix tells apart the two "screen-256color truecolor" rows, which differ only in
  // their facts.
  for (const Case& k : cases)
    EXPECT_EQ(colourDepthFor(k.term, k.colorterm, k.facts), k.depth)
        << k.term << " " << k.colorterm << (k.facts.directColour ? " RGB" : "");
}

// Whether erases fill with the background (bce), and whether cells can be
// erased in place (ech): the entry has the last word on each.
TEST(TerminalCapabilities, ErasesByTerminfoOrTheTable) {
  struct Case {
    const char* term;
    TerminfoFacts facts;
    bool inBackground, inPlace;
  };
  // With the first flag true, the third and fourth flags are the answers, whatever the name:
  // xterm-256color with {true, false, false, true} gives false, true. With it false the name
  // decides, so xterm-kitty gets true, true from the same facts that give an unknown name false,
  // false.
  const std::vector<Case> cases = {
      {"xterm-256color", {true, false, true, true}, true, true},
      {"xterm-256color", {true, false, false, true}, false, true},
      {"xterm-256color", {true, false, true, false}, true, false},
      {"screen", {true, false, false, false}, false, false},
      {"tmux-256color", {false, false, false, false}, false, false},
      {"xterm-kitty", {false, false, false, false}, true, true},
      {"rxvt-unicode-256color", {false, false, false, false}, true, false},
      {"linux", {false, false, false, false}, true, true},
      {"vt100", {false, false, false, false}, false, false},
      {"ansi", {false, false, false, false}, false, false},
      {"unheard-of", {false, false, false, false}, false, false},
  };
  for (const Case& k : cases) {
    // The two answers are independent: rxvt-unicode-256color fills with the background but does
    // not erase in place.
    EXPECT_EQ(erasesInBackground(k.term, k.facts), k.inBackground) << k.term;
    EXPECT_EQ(erasesCharacters(k.term, k.facts), k.inPlace) << k.term;
  }
}

}  // namespace
}  // namespace giro
