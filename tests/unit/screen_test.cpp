/*
 * Checks the text screen operations: cursor movement, wrapping, scrolling, tabs, colours, palette,
 * and the ways the program ends. Most tests build a fresh Desk, whose rows hold a different letter
 * each, act on its console and then compare cursor, cells or whole rows, so an unwanted write or
 * shift shows up as a wrong letter. Cursor and tab behaviour is listed as tables of cases run by
 * expectCases. Errors are observed through the scripted host, where the end of the program arrives
 * as an exception.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/program_end.h"
#include "console/screen_ops.h"
#include "support/script_host.h"

namespace giro {
namespace {

// A console in text mode whose rows are each filled with their own letter
// (row 1 'A' .. row 25 'Y'), so that every untouched cell shows.
struct Desk {
  // The console is attached to this host, and copying a Desk is disabled so that the two remain
  // one pair.
  test::ScriptHost host;
  Console con;
  Desk() {
    test::attach(con, host);
    setTextMode(con);
    // Only the character is written. The colours remain those of setTextMode, foreground 7 on
    // background 0, which later tests expect in untouched cells.
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) con.screen.at(r, c).ch = static_cast<std::uint8_t>('A' + r - 1);
  }
  Desk(const Desk&) = delete;
  std::string row(int r) const { return test::rowText(con.screen, r); }
};

std::string filled(int r) { return std::string(kCols, static_cast<char>('A' + r - 1)); }
std::string blanks(int n) { return std::string(n, ' '); }
// Row r as filled, with `text` written over it from column `col`.
std::string over(int r, int col, std::string_view text) {
  // Columns count from 1 and string positions from 0. The text must end by column 80: replace
  // would otherwise lengthen the string, and it could no longer equal a screen row.
  std::string s = filled(r);
  s.replace(col - 1, text.size(), text);
  return s;
}

// An action on a fresh Desk with the cursor and rows it must leave. Rows that are not listed are
// not compared, so neighbours that must stay untouched are listed as filled(r).
struct Case {
  const char* what;
  std::function<void(Console&)> act;
  int row, col;                                   // the cursor afterwards
  std::vector<std::pair<int, std::string>> rows;  // whole rows afterwards
};

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new Desk for each case keeps the cases independent of their order.
    Desk d;
    c.act(d.con);
    EXPECT_EQ(d.con.screen.row, c.row) << c.what;
    EXPECT_EQ(d.con.screen.col, c.col) << c.what;
    for (const auto& [r, text] : c.rows) EXPECT_EQ(d.row(r), text) << c.what << ", row " << r;
  }
}

TEST(Screen, CursorAndLineEnds) {
  const std::string digits = "0123456789";
  // Column 81 stands for a pending wrap: column 80 has been written, but the move to the next row
  // waits for the next output. A line end in that state uses up the pending move instead of adding
  // a second one, so a full row is not followed by an empty one.
  expectCases({
      {"one character at column 80 leaves the pending wrap",
       [](Console& c) {
         moveTo(c, 3, 80);
         print(c, "x");
       },
       3,
       81,
       {{3, over(3, 80, "x")}, {4, filled(4)}}},
      {"the next character goes to column 1 of the next row",
       [](Console& c) {
         moveTo(c, 3, 80);
         print(c, "x");
         print(c, "y");
       },
       4,
       2,
       {{3, over(3, 80, "x")}, {4, over(4, 1, "y")}}},
      {"an empty printLine at the pending wrap moves exactly once",
       [](Console& c) {
         moveTo(c, 3, 80);
         print(c, "x");
         printLine(c, "");
       },
       4,
       1,
       {{3, over(3, 80, "x")}, {4, filled(4)}}},
      {"printLine of 80 blanks from column 1 blanks the row and skips none",
       [](Console& c) {
         moveTo(c, 5, 1);
         printLine(c, blanks(80));
       },
       6,
       1,
       {{5, blanks(80)}, {6, filled(6)}}},
      {"a line end in mid row",
       [](Console& c) {
         moveTo(c, 10, 40);
         printLine(c, "ab");
       },
       11,
       1,
       {{10, over(10, 40, "ab")}, {11, filled(11)}}},
      {"10 characters at column 75 start on the next row",
       [&](Console& c) {
         // The text is not split when it would fit on a row of its own: from column 75 it would
         // end at 84, so all of it goes to row 3.
         moveTo(c, 2, 75);
         print(c, digits);
       },
       3,
       11,
       {{2, filled(2)}, {3, over(3, 1, digits)}}},
      {"10 characters at column 71 fill to column 80",
       [&](Console& c) {
         // From column 71 the tenth character lands exactly on column 80, so the text stays on the
         // row and leaves the wrap pending.
         moveTo(c, 2, 71);
         print(c, digits);
       },
       2,
       81,
       {{2, over(2, 71, digits)}, {3, filled(3)}}},
      {"over 80 characters from column 1 fill rows of 80",
       [](Console& c) {
         moveTo(c, 2, 1);
         print(c, std::string(100, 'x'));
       },
       3,
       21,
       {{2, std::string(80, 'x')}, {3, over(3, 1, std::string(20, 'x'))}, {4, filled(4)}}},
      {"over 80 characters in mid row start on the next row",
       [](Console& c) {
         // 90 characters fit on no single row. Printing still starts on a new row, putting 80 on
         // row 3 and 10 on row 4, with the cursor at column 11.
         moveTo(c, 2, 5);
         print(c, std::string(90, 'x'));
       },
       4,
       11,
       {{2, filled(2)}, {3, std::string(80, 'x')}, {4, over(4, 1, std::string(10, 'x'))}}},
      {"a line end on row 24 scrolls rows 1..24 and keeps row 25",
       [](Console& c) {
         // The scroll moves rows 2 to 24 up by one, so the "z" written on row 24 is found on row
         // 23 and the old row 1 is gone.
         moveTo(c, 24, 1);
         printLine(c, "z");
       },
       24,
       1,
       {{1, filled(2)}, {22, filled(23)}, {23, over(24, 1, "z")}, {24, blanks(80)}, {25, filled(25)}}},
      {"a character after the pending wrap on row 24 scrolls",
       [](Console& c) {
         // Writing at column 80 does not scroll by itself; the "y" does, and then lands in column
         // 1 of the emptied row 24.
         moveTo(c, 24, 80);
         print(c, "x");
         print(c, "y");
       },
       24,
       2,
       {{1, filled(2)}, {23, over(24, 80, "x")}, {24, "y" + blanks(79)}, {25, filled(25)}}},
      {"a line end on row 25 goes to row 24 and scrolls",
       [](Console& c) {
         // Row 25 lies outside the scrolled area, so the "q" stays where it was written while the
         // rows above move up.
         moveTo(c, 25, 1);
         printLine(c, "q");
       },
       24,
       1,
       {{1, filled(2)}, {23, filled(24)}, {24, blanks(80)}, {25, over(25, 1, "q")}}},
  });
}

TEST(Screen, ScrollBlanksRow24InTheCurrentColours) {
  Desk d;
  setColor(d.con, 5);
  moveTo(d.con, 24, 1);
  printLine(d.con, "");
  // The new row takes the colour set before the scroll, here 5, while row 25 keeps the 7 it had
  // from the start.
  EXPECT_EQ(test::rowColours(d.con.screen, 24), std::string(80, '5'));
  EXPECT_EQ(test::rowColours(d.con.screen, 25), std::string(80, '7'));
  for (int c = 1; c <= kCols; ++c) EXPECT_EQ(d.con.screen.at(24, c).bg, 0) << "column " << c;
}

TEST(Screen, TabTo) {
  // Builds the action for a tab to column n from a given position. The inner lambda captures by
  // value because it runs after this call has returned and its parameters are gone.
  auto at = [](int row, int col, int n) {
    return [=](Console& c) {
      moveTo(c, row, col);
      tabTo(c, n);
    };
  };
  // Values below 1 count as 1, and larger ones wrap by 80: 90 gives (90 - 1) % 80 + 1 = 10, and
  // 160 gives 80. A target left of the cursor ends the line first. The gap is filled with real
  // blanks that overwrite the letters, so column 10 from column 1 costs 9 cells.
  expectCases({
      {"10 from column 1 writes 9 blanks", at(3, 1, 10), 3, 10, {{3, over(3, 1, blanks(9))}}},
      {"10 at column 10 writes nothing", at(3, 10, 10), 3, 10, {{3, filled(3)}}},
      {"10 at column 15 ends the line and writes 9 blanks",
       at(3, 15, 10),
       4,
       10,
       {{3, filled(3)}, {4, over(4, 1, blanks(9))}}},
      {"0 counts as 1", at(3, 1, 0), 3, 1, {{3, filled(3)}}},
      {"a negative column past column 1 ends the line", at(3, 5, -7), 4, 1, {{3, filled(3)}, {4, filled(4)}}},
      {"81 is column 1", at(3, 1, 81), 3, 1, {{3, filled(3)}}},
      {"90 is column 10", at(3, 1, 90), 3, 10, {{3, over(3, 1, blanks(9))}}},
      {"160 is column 80", at(3, 1, 160), 3, 80, {{3, over(3, 1, blanks(79))}}},
      {"80 at the pending wrap",
       [](Console& c) {
         moveTo(c, 3, 80);
         print(c, "x");
         tabTo(c, 80);
       },
       4,
       80,
       {{3, over(3, 80, "x")}, {4, over(4, 1, blanks(79))}}},
  });
}

TEST(Screen, ClearScreenBlanksAllCellsOnBackground0) {
  Desk d;
  setColor(d.con, 3);
  moveTo(d.con, 12, 40);
  clearScreen(d.con);
  // The palette is changed after clearing to show that cells store a colour number and not a fixed
  // colour: background 0 turns blue without the cells being written again.
  setPalette(d.con, 0, 1);
  EXPECT_EQ(d.con.screen.row, 1);
  EXPECT_EQ(d.con.screen.col, 1);
  const Rgb blue{0, 0, 170};
  for (const Cell& cell : d.con.screen.cells) {
    // ASSERT stops at the first wrong cell, so one fault is not reported for every cell of the
    // screen.
    ASSERT_EQ(cell, (Cell{' ', 3, 0}));
    ASSERT_EQ(displayColour(d.con.screen.palette[cell.bg]), blue);
  }
}

TEST(Screen, SetColorAffectsLaterCharactersOnly) {
  Desk d;
  moveTo(d.con, 2, 1);
  print(d.con, "a");
  setColor(d.con, 3);
  print(d.con, "b");
  EXPECT_EQ(d.con.screen.at(2, 1), (Cell{'a', 7, 0}));
  EXPECT_EQ(d.con.screen.at(2, 2), (Cell{'b', 3, 0}));
  // Column 3 was not printed on, so it keeps the letter of row 2 and its first colours.
  EXPECT_EQ(d.con.screen.at(2, 3), (Cell{'B', 7, 0}));
}

TEST(Screen, StandardPaletteShowsTheStandardColours) {
  const Rgb standard[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                            {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                            {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                            {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  // Comparing through displayColour pins down the colours seen, whatever numbers the palette table
  // uses to get them.
  for (int n = 0; n < 16; ++n) EXPECT_EQ(displayColour(kStandardPalette[n]), standard[n]) << "colour " << n;
}

TEST(Screen, SetPaletteChangesOneEntry) {
  Desk d;
  setPalette(d.con, 1, 2);
  // Starting from the full standard palette makes the test fail if any other entry changes as
  // well.
  Palette expected = kStandardPalette;
  expected[1] = 2;
  EXPECT_EQ(d.con.screen.palette, expected);
  EXPECT_EQ(displayColour(d.con.screen.palette[1]), (Rgb{0, 170, 0}));
}

// Out of range: the message at the cursor, naming the call, then a key ends the program.
TEST(Screen, IllegalCallsStopTheProgram) {
  struct Illegal {
    const char* what;
    std::function<void(Console&)> call;
  };
  // The arguments lie just outside the accepted ranges: palette entries and colours 0 to 15,
  // palette values 0 to 63, rows 1 to 25 and columns 1 to 80. The other argument is valid, so a
  // failure points to one limit.
  const std::vector<Illegal> calls = {
      {"setPalette", [](Console& c) { setPalette(c, 16, 1); }},
      {"setPalette", [](Console& c) { setPalette(c, -1, 1); }},
      {"setPalette", [](Console& c) { setPalette(c, 0, 64); }},
      {"setPalette", [](Console& c) { setPalette(c, 0, -1); }},
      {"moveTo", [](Console& c) { moveTo(c, 0, 5); }},
      {"moveTo", [](Console& c) { moveTo(c, 26, 5); }},
      {"moveTo", [](Console& c) { moveTo(c, 5, 0); }},
      {"moveTo", [](Console& c) { moveTo(c, 5, 81); }},
      {"setColor", [](Console& c) { setColor(c, 16); }},
      {"setColor", [](Console& c) { setColor(c, -1); }},
  };
  for (const Illegal& bad : calls) {
    Desk d;
    // The valid position comes first and the key is scripted before the call, because the message
    // starts at the cursor and the program then waits for a key.
    moveTo(d.con, 5, 10);
    test::typeKeys(d.host, {"k"});
    EXPECT_THROW(bad.call(d.con), test::ProgramEnded) << bad.what;
    // Column 10 is index 9 in the row string. Finding the message there also shows that a refused
    // moveTo left the cursor alone.
    const std::string message = d.row(5).substr(9);
    EXPECT_EQ(message.rfind("Illegal function call", 0), 0u) << message;
    EXPECT_NE(message.find(bad.what), std::string::npos) << message;
    EXPECT_EQ(d.row(5).substr(0, 9), filled(5).substr(0, 9)) << bad.what;
    EXPECT_EQ(d.row(6).rfind("Hit any key to return to system", 0), 0u) << d.row(6);
    // An empty script means the key was really fetched before the program ended.
    EXPECT_TRUE(d.host.bursts.empty()) << bad.what << ": the program must end only after a key";
    EXPECT_TRUE(d.host.closed) << bad.what;
  }
}

TEST(Screen, SetTextModeResetsColoursPaletteAndCursorOnly) {
  Desk d;
  // Everything is moved away from its default first, so that the checks can tell a reset from a
  // value that was never changed.
  moveTo(d.con, 3, 4);
  setColor(d.con, 9);
  setPalette(d.con, 0, 1);
  d.con.screen.cursorVisible = true;
  setTextMode(d.con);
  EXPECT_EQ(d.con.screen.fg, 7);
  EXPECT_EQ(d.con.screen.bg, 0);
  EXPECT_EQ(d.con.screen.palette, kStandardPalette);
  EXPECT_FALSE(d.con.screen.cursorVisible);
  EXPECT_EQ(d.con.screen.row, 3);
  EXPECT_EQ(d.con.screen.col, 4);
  EXPECT_EQ(d.row(3), filled(3));
}

TEST(Screen, CloseConsoleGivesTheDisplayBack) {
  Desk d;
  setPalette(d.con, 0, 1);
  moveTo(d.con, 7, 9);
  print(d.con, "x");
  // Closing restores the palette and shows the cursor, but leaves the text and the position: the
  // "x" at column 9 puts the cursor at 10.
  closeConsole(d.con);
  EXPECT_EQ(d.con.screen.palette, kStandardPalette);
  EXPECT_TRUE(d.con.screen.cursorVisible);
  EXPECT_TRUE(d.host.closed);
  EXPECT_EQ(d.con.screen.row, 7);
  EXPECT_EQ(d.con.screen.col, 10);
  EXPECT_EQ(d.row(7), over(7, 9, "x"));
}

// The host's exit cannot be declared to end the program; if one comes back
// nothing may run on as if the program were still there.
TEST(ScreenDeathTest, AnExitThatReturnsStopsTheProgramHard) {
  // Both host functions simply return here, so endProgram gets past them and must stop the process
  // itself. The death check runs the call in a child process, which keeps the test program alive.
  Console con;
  con.host.close = [](Console&) {};
  con.host.exit = [](Console&, int) {};
  // Node has no fork: the web build of the suite cannot watch a death.
  EXPECT_DEATH_IF_SUPPORTED(endProgram(con, 0), "");
}

}  // namespace
}  // namespace giro
