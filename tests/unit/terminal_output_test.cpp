#include "console/terminal_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/colour.h"

namespace giro {
namespace {

TEST(TerminalOutput, AMoveIsTheShorterOfAbsoluteAndRelative) {
  struct Case {
    Cursor from, to;
    const char* bytes;
  };
  const std::vector<Case> cases = {
      {{}, {3, 5}, "\x1b[3;5H"},      // from a place not known: absolute
      {{}, {7, 1}, "\x1b[7H"},        // column 1 goes unsaid
      {{3, 5}, {3, 5}, ""},           // already there
      {{3, 5}, {4, 1}, "\n\r"},       // down and back to column 1
      {{9, 1}, {12, 1}, "\n\n\n"},    // a few rows down: line feeds
      {{1, 1}, {10, 1}, "\x1b[9B"},   // many: the count
      {{5, 10}, {5, 8}, "\b\b"},      // a few back: backspaces
      {{5, 10}, {5, 2}, "\x1b[8D"},   // many back: the count
      {{5, 10}, {5, 11}, "\x1b[C"},   // one on: no count
      {{5, 10}, {2, 10}, "\x1b[3A"},  // up
      {{20, 70}, {1, 1}, "\x1b[1H"},  // far: absolute is shorter
      {{3, 1}, {1, 1}, "\x1b[1H"},    // as short either way: absolute
  };
  for (const Case& k : cases) {
    std::string out;
    appendMove(out, k.from, k.to);
    EXPECT_EQ(out, k.bytes) << k.from.row << "," << k.from.col << " to " << k.to.row << "," << k.to.col;
  }
}

// Display codes: 1 blue, 4 red, 2 green, 60 light red, 62 yellow.
TEST(TerminalOutput, AnSgrSaysWhatChangesOrResetsWhereThatIsShorter) {
  struct Case {
    ColourDepth depth;
    std::optional<Pen> from;
    Pen to;
    const char* bytes;
  };
  const std::vector<Case> cases = {
      {ColourDepth::Ansi16, std::nullopt, {kOwnColour, kOwnColour}, "\x1b[m"},
      {ColourDepth::Ansi16, std::nullopt, {62, 1}, "\x1b[0;93;44m"},
      {ColourDepth::Ansi16, Pen{62, 1}, {62, 1}, ""},
      {ColourDepth::Ansi16, Pen{62, 1}, {60, 1}, "\x1b[91m"},
      {ColourDepth::Ansi16, Pen{62, 1}, {60, 4}, "\x1b[91;41m"},
      {ColourDepth::Ansi16, Pen{62, 1}, {kOwnColour, 1}, "\x1b[39m"},
      {ColourDepth::Ansi16, Pen{62, 1}, {kOwnColour, kOwnColour}, "\x1b[m"},
      {ColourDepth::Cube256, Pen{62, 1}, {2, 1}, "\x1b[38;5;34m"},
      {ColourDepth::LinuxConsole, std::nullopt, {62, 1}, "\x1b[0;1;33;44m"},
      {ColourDepth::LinuxConsole, std::nullopt, {4, 1}, "\x1b[0;31;44m"},
      {ColourDepth::LinuxConsole, Pen{62, 1}, {60, 1}, "\x1b[31m"},
      {ColourDepth::LinuxConsole, Pen{60, 1}, {4, 1}, "\x1b[22m"},
      {ColourDepth::LinuxConsole, Pen{62, 1}, {2, 1}, "\x1b[22;32m"},
      {ColourDepth::LinuxConsole, Pen{2, 1}, {2, 4}, "\x1b[41m"},
      {ColourDepth::LinuxConsole, Pen{62, 1}, {kOwnColour, kOwnColour}, "\x1b[m"},
  };
  for (const Case& k : cases) {
    const PenTable pens = penTable(k.depth);
    std::string out;
    appendSgr(out, pens, k.from, k.to);
    EXPECT_EQ(out, k.bytes) << static_cast<int>(k.depth) << " to " << int{k.to.fg} << "," << int{k.to.bg};
  }
}

TEST(TerminalOutput, CharactersAreErasedByCount) {
  std::string out;
  appendCharacterErase(out, 9);
  appendCharacterErase(out, 35);
  EXPECT_EQ(out, "\x1b[9X\x1b[35X");
}

}  // namespace
}  // namespace giro
