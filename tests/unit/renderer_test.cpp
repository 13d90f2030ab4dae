/*
 * Checks that the bytes the renderer writes make a terminal show the model screen, and that it
 * writes few of them. Most tests change a Screen, render it to a string, feed that string to a
 * FakeTerminal and compare the two, or count what the terminal recorded. A Renderer works from
 * what it sent before, so it and its terminal must stay in step: a test that swaps the terminal
 * calls resizeRenderer or invalidateRenderer before the next render. A few tests pin exact bytes,
 * where the choice between moving, writing and erasing is the point. The Colour tests at the end
 * check the colour tables directly, with no screen.
 */
#include "console/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/colour.h"
#include "console/cp437.h"
#include "support/fake_terminal.h"

namespace giro {
namespace {

using test::FakeTerminal;
using test::feed;
using test::firstDifference;
using test::TermCell;
using test::vga;

// A screen with something in every colour: rows of text over the blue
// background the program uses.
Screen sampleScreen() {
  Screen s;
  // Colour number 0 shows display code 1, which is (0, 0, 170). Every cell below has background 0,
  // so the whole screen lies on blue.
  s.palette[0] = 1;
  // One cell in three is blank and the foregrounds run through 0 to 15. Cell (1,1) gives 8 % 3 =
  // 2, so it is 'c' in colour 2; cell (1,2) gives 9 % 3 = 0, so it is a blank that still carries
  // colour 3.
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      s.at(r, c) = Cell{static_cast<std::uint8_t>((r * 7 + c) % 3 ? 'a' + (r + c) % 26 : ' '),
                        static_cast<std::uint8_t>((r + c) % 16), 0};
  return s;
}

// An ASSERT in a helper returns from the helper alone, so the calling test goes on after a
// difference. Only rows 1 to rows are compared, for terminals shorter than the model.
void expectShows(FakeTerminal& t, const Screen& s, int rows) { ASSERT_EQ(firstDifference(t, s, rows), ""); }

using Positions = std::set<std::pair<int, int>>;

// One renderer with the terminal it writes to and the model both follow. Tests set options on the
// renderer and the matching flags on term by hand; nothing here links the two.
struct Drawn {
  Renderer renderer;
  FakeTerminal term{25, 80};
  Screen screen = sampleScreen();
};

// Renders into the terminal and returns what a second terminal that saw only
// this output recorded.
FakeTerminal renderAgain(Drawn& d, std::string* bytes = nullptr) {
  std::string out;
  render(d.renderer, d.screen, out);
  // This render alone, from where the terminal's cursor stood before it (the
  // renderer may move relative to that); off the terminal after the last
  // column, so that the output must move first.
  FakeTerminal alone(d.term.rows, d.term.cols);
  // Only the size and the cursor position carry over from d.term, not flags such as
  // backgroundErase or consoleRule. Tests that set those flags judge the colours shown on d.term
  // and take the counts from the returned terminal.
  alone.row = d.term.pendingWrap ? 0 : d.term.row;
  alone.col = d.term.pendingWrap ? 0 : d.term.col;
  // d.term gathers the effect of every render so far, while alone starts empty, so its glyphs,
  // moves, erases and written cells belong to this output only.
  feed(d.term, out);
  feed(alone, out);
  if (bytes) *bytes = out;
  return alone;
}

TEST(Renderer, FirstRenderClearsThenDrawsEveryCellItself) {
  Drawn d;
  std::string out;
  FakeTerminal alone = renderAgain(d, &out);
  // A reset first (with the colours the clear and the first cell want), then the clear.
  EXPECT_EQ(out.rfind("\x1b[0", 0), 0u);
  // The clear has to come right after the first SGR: a terminal that erases with the current
  // background then fills with the pen just set.
  EXPECT_EQ(out.substr(out.find('m') + 1, 4), "\x1b[2J");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list here.
  EXPECT_TRUE(d.term.faults.empty()) << d.term.faults.front();
  // With the default options the blanks are written as well, so the glyph count is that of the
  // whole screen.
  EXPECT_EQ(alone.glyphs, kRows * kCols);
  EXPECT_EQ(alone.clears, 1);
  expectShows(d.term, d.screen, kRows);
  EXPECT_FALSE(d.term.cursorShown);
}

struct Change {
  const char* what;
  std::vector<std::pair<int, int>> cells;  // cells given a new character
  int runs;                                // cursor moves it takes
};

// Both changed cells share one pen, and blanks show no foreground, so the blanks between them can
// be written without an SGR. Three blanks are 3 bytes against 4 for ESC[3C, so they are rewritten;
// five blanks are 5 bytes against 4 for ESC[5C, so they are jumped.
TEST(Renderer, AShortGapThePenSuitsIsWrittenAgainRatherThanJumped) {
  struct Gap {
    const char* what;
    int width;       // unchanged blanks between two changed cells
    bool rewritten;  // cheaper than the move
  };
  const std::vector<Gap> gaps = {
      {"one blank", 1, true}, {"three blanks", 3, true}, {"five blanks", 5, false}};
  for (const Gap& g : gaps) {
    SCOPED_TRACE(g.what);
    Drawn d;
    for (Cell& c : d.screen.cells) c = Cell{' ', 7, 0};
    renderAgain(d);
    d.screen.at(5, 10) = Cell{'X', 14, 0};
    d.screen.at(5, 11 + g.width) = Cell{'Y', 14, 0};
    FakeTerminal alone = renderAgain(d);
    EXPECT_TRUE(d.term.faults.empty() && alone.faults.empty());
    EXPECT_EQ(alone.moves, g.rewritten ? 1 : 2);
    // A rewritten gap counts as written cells: for width 3 the X, three blanks and the Y make 5.
    EXPECT_EQ(static_cast<int>(alone.written.size()), g.rewritten ? g.width + 2 : 2);
    expectShows(d.term, d.screen, kRows);
  }
}

// In the case of two runs the gap is a single cell, yet a second move is expected. Cell (5,11)
// holds a letter in colour 0 while its neighbours use 15 and 1, so writing it again would take
// another colour change. A run that ends in column 80 does not flow into the next row either:
// (8,1) gets a move of its own.
TEST(Renderer, SendsOnlyTheChangedCellsOneMovePerRun) {
  const std::vector<Change> changes = {
      {"one cell", {{5, 10}}, 1},
      {"a run", {{5, 10}, {5, 11}, {5, 12}}, 1},
      {"two runs in a row", {{5, 10}, {5, 12}}, 2},
      {"last column then first of the next row", {{7, 80}, {8, 1}}, 2},
      {"the bottom-right cell", {{25, 80}}, 1},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Drawn d;
    renderAgain(d);
    // The sample holds just lower-case letters and blanks, so 0xDB is a real change in whichever
    // cell it lands.
    for (auto [r, c] : change.cells) d.screen.at(r, c).ch = 0xDB;
    FakeTerminal alone = renderAgain(d);
    EXPECT_TRUE(d.term.faults.empty() && alone.faults.empty());
    // Comparing sets of positions catches both a changed cell left out and an unchanged one sent
    // needlessly.
    EXPECT_EQ(alone.written, Positions(change.cells.begin(), change.cells.end()));
    EXPECT_EQ(alone.moves, change.runs);
    EXPECT_EQ(alone.clears, 0);
    expectShows(d.term, d.screen, kRows);
  }
}

TEST(Renderer, ColourOnlyChangesAreSentAndSgrOnlyWhenTheColourChanges) {
  Drawn d;
  renderAgain(d);
  // Each cell of row 3 really changes. The sample has an 'x' there in columns 20, 46 and 72, but
  // in colours 7, 1 and 11, not 14, so exactly kCols glyphs are due, all under one SGR.
  for (int c = 1; c <= kCols; ++c) d.screen.at(3, c) = Cell{'x', 14, 0};
  FakeTerminal alone = renderAgain(d);
  EXPECT_EQ(alone.glyphs, kCols);
  EXPECT_EQ(alone.sgrs, 1);

  d.screen.at(3, 40).fg = 9;  // same character, new colour
  alone = renderAgain(d);
  EXPECT_EQ(alone.written, (Positions{{3, 40}}));
  expectShows(d.term, d.screen, kRows);
}

// The cells themselves stay the same here; only the palette entry they refer to changes. Comparing
// cells by colour number alone would miss it, so the renderer has to compare the colours that are
// displayed.
TEST(Renderer, PaletteChangeResendsTheCellsOfThatColour) {
  struct Case {
    int colour, code;
    int expected;  // cells to resend
  };
  Drawn probe;
  int usingColour14 = 0;  // blanks show no foreground
  for (const Cell& c : probe.screen.cells) usingColour14 += c.fg == 14 && c.ch != ' ';
  // Code 62 is what colour 14 shows already, so setting it must send nothing. Colour 0 is the
  // background of each cell, blanks included, so changing it resends the whole screen.
  const std::vector<Case> cases = {
      {14, 4, usingColour14},  // foreground
      {0, 0, kRows * kCols},   // the background of every cell (and some foregrounds)
      {14, 62, 0},             // the same display colour again
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.colour);
    Drawn d;
    renderAgain(d);
    d.screen.palette[k.colour] = static_cast<std::uint8_t>(k.code);
    FakeTerminal alone = renderAgain(d);
    EXPECT_EQ(alone.glyphs, k.expected);
    expectShows(d.term, d.screen, kRows);
  }
}

// Run with the cursor hidden and shown, because a visible cursor that already stands in its place
// must not be moved or shown again.
TEST(Renderer, NothingChangedWritesNothing) {
  for (bool cursor : {false, true}) {
    Drawn d;
    d.screen.cursorVisible = cursor;
    renderAgain(d);
    std::string out;
    renderAgain(d, &out);
    EXPECT_EQ(out, "");
  }
}

TEST(Renderer, EveryByteShowsAsItsGlyphAndNoneActsAsAControl) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    Drawn d;
    d.renderer.options.utf8 = utf8;
    // The screen has more than 256 cells, so each byte value occurs, including 0x1B, 0x0A and
    // 0x0D. Sent raw, those would steer the terminal instead of showing as glyphs.
    for (int i = 0; i < kRows * kCols; ++i) d.screen.cells[i].ch = static_cast<std::uint8_t>(i % 256);
    renderAgain(d);
    ASSERT_TRUE(d.term.faults.empty()) << d.term.faults.front();
    for (int i = 0; i < kRows * kCols; ++i) {
      auto byte = static_cast<std::uint8_t>(i % 256);
      char32_t expected = utf8 ? cp437Glyph(byte) : static_cast<char32_t>(asciiStandIn(byte));
      ASSERT_EQ(d.term.cells[i].glyph, expected) << int(byte);
    }
  }
}

TEST(Renderer, ATerminalOf24RowsShowsRows1To24) {
  Drawn d;
  // The new terminal and the new size go together: without resizeRenderer the renderer would still
  // address row 25.
  d.term = FakeTerminal(24, 80);
  resizeRenderer(d.renderer, 24, 80);
  renderAgain(d);
  for (int c = 1; c <= kCols; ++c) d.screen.at(25, c).ch = 'Z';
  d.screen.at(24, 80).ch = 'Q';
  // The visible cursor is put on the row the terminal lacks, to check that placing it causes no
  // fault and draws nothing.
  d.screen.cursorVisible = true;
  d.screen.row = 25;
  FakeTerminal alone = renderAgain(d);
  EXPECT_TRUE(d.term.faults.empty() && alone.faults.empty()) << alone.faults.front();
  EXPECT_EQ(alone.written, (Positions{{24, 80}}));
  expectShows(d.term, d.screen, 24);
}

// The text on a row of the terminal, its trailing blanks left out.
std::string rowText(FakeTerminal& t, int row) {
  std::string text;
  for (int c = 1; c <= t.cols; ++c) text += static_cast<char>(t.at(row, c).glyph);  // the notice is ASCII
  // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is the
  // empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(Renderer, SmallTerminalShowsOnlyTheNoticeThenTheWholeScreenAgain) {
  struct Case {
    int rows, cols;
    std::vector<std::string> notice;
  };
  // One case has a row too few and one a column too few; the others need a broken or shorter
  // notice. The break at 40 columns is part of the expected text, not the result of filling the
  // line: with "almeno" the first line would have 39 characters and still fit.
  const std::vector<Case> cases = {
      {23, 80, {"Finestra troppo piccola: servono almeno 80 colonne e 24 righe."}},
      {25, 79, {"Finestra troppo piccola: servono almeno 80 colonne e 24 righe."}},
      {10, 40, {"Finestra troppo piccola: servono", "almeno 80 colonne e 24 righe."}},
      {4, 10, {"Servono", "80x24"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.rows) + "x" + std::to_string(k.cols));
    Drawn d;
    renderAgain(d);
    d.term = FakeTerminal(k.rows, k.cols);
    resizeRenderer(d.renderer, k.rows, k.cols);
    FakeTerminal alone = renderAgain(d);
    EXPECT_TRUE(d.term.faults.empty()) << d.term.faults.front();
    for (int row = 1; row <= k.rows; ++row)
      EXPECT_EQ(rowText(d.term, row), row <= static_cast<int>(k.notice.size()) ? k.notice[row - 1] : "")
          << row;
    // The notice must use the terminal's own colours, with none of the model's blue left behind.
    for (const TermCell& cell : d.term.cells) EXPECT_FALSE(cell.fg || cell.bg);

    std::string out;
    // While the window is too small, model changes send nothing, but they must not be lost: the
    // comparison after growing back includes this 'W'.
    d.screen.at(1, 1).ch = 'W';  // the model goes on changing meanwhile
    renderAgain(d, &out);
    EXPECT_EQ(out, "");

    d.term = FakeTerminal(25, 80);
    resizeRenderer(d.renderer, 25, 80);
    alone = renderAgain(d);
    // Growing back must draw every cell, since the notice has replaced whatever the renderer had
    // sent before.
    EXPECT_EQ(alone.glyphs, kRows * kCols);
    expectShows(d.term, d.screen, kRows);
  }
}

TEST(Renderer, InvalidatedRendererRedrawsInFull) {
  Drawn d;
  renderAgain(d);
  // The model has not changed, so without this call the next render would write nothing and the
  // new terminal would stay empty.
  invalidateRenderer(d.renderer);
  d.term = FakeTerminal(25, 80);  // whatever the terminal showed is gone
  FakeTerminal alone = renderAgain(d);
  EXPECT_EQ(alone.clears, 1);
  expectShows(d.term, d.screen, kRows);
}

TEST(Renderer, CursorFollowsTheModelOnlyWhileVisible) {
  struct Case {
    int row, col;
    int shownRow, shownCol;
  };
  // A model column of 81, one past the last, shows the cursor in column 80; the other positions
  // carry over unchanged.
  const std::vector<Case> cases = {{1, 1, 1, 1}, {10, 35, 10, 35}, {12, 81, 12, 80}, {24, 80, 24, 80}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.row) + "," + std::to_string(k.col));
    Drawn d;
    renderAgain(d);
    d.screen.cursorVisible = true;
    d.screen.row = k.row;
    d.screen.col = k.col;
    d.screen.at(2, 2).ch = '!';  // drawing moves the terminal's cursor away
    std::string out;
    renderAgain(d, &out);
    EXPECT_TRUE(d.term.cursorShown);
    EXPECT_EQ(std::pair(d.term.row, d.term.col), std::pair(k.shownRow, k.shownCol));
    // Showing the cursor is the last sequence of the output, after all drawing and the final move,
    // so it does not appear in a cell that is merely being drawn.
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25h");

    d.screen.col = 5;  // only the cursor moves: only one move goes out
    const FakeTerminal alone = renderAgain(d, &out);
    EXPECT_EQ(std::pair(d.term.row, d.term.col), std::pair(k.row, 5));
    EXPECT_EQ(alone.moves, 1);
    EXPECT_EQ(alone.glyphs, 0);
    // The search starts at index 1 because the move may itself begin with ESC. A second ESC would
    // mean that something besides the move was sent, such as showing the cursor again.
    EXPECT_EQ(out.find('\x1b', 1), std::string::npos) << "more than one sequence";

    d.screen.cursorVisible = false;
    renderAgain(d, &out);
    EXPECT_EQ(out, "\x1b[?25l");
  }
}

// The SGR parameter lists of the output, in order.
std::vector<std::string> sgrParams(std::string_view out) {
  std::vector<std::string> found;
  // Scans from each ESC[ over digits and semicolons and keeps the run only if an 'm' ends it.
  // ESC[0;48;5;19m gives "0;48;5;19"; in ESC[?25l the scan stops at '?', so nothing is kept.
  for (std::size_t i = out.find("\x1b["); i != std::string_view::npos; i = out.find("\x1b[", i + 1)) {
    std::size_t j = i + 2;
    while (j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';')) ++j;
    if (j < out.size() && out[j] == 'm') found.emplace_back(out.substr(i + 2, j - i - 2));
  }
  return found;
}

// Black and light grey go as the terminal's defaults, the other standard
// colours as its 16, which its theme makes fit its background.
TEST(Renderer, FinalRenderLeavesTheStandardColoursToTheTerminalsOwn) {
  struct Case {
    ColourDepth depth;
    const char* blackBackground;  // what would select the standard black
  };
  const std::vector<Case> cases = {{ColourDepth::TrueColour, "48;2;0;0;0"},
                                   {ColourDepth::Cube256, "48;5;16"},
                                   {ColourDepth::Ansi16, "40"},
                                   {ColourDepth::LinuxConsole, "40"}};
  for (const Case& k : cases) {
    for (bool erase : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(k.depth)) + (erase ? " erase" : ""));
      Drawn d;
      d.renderer.options.depth = k.depth;
      d.renderer.options.backgroundErase = erase;
      d.term.backgroundErase = erase;
      d.term.consoleRule = k.depth == ColourDepth::LinuxConsole;
      // Light grey and backgrounds other than 0 are mixed in, so both the colours that go as
      // defaults and those that go as the 16 standard ones occur.
      for (Cell& c : d.screen.cells) c.fg = c.ch == 'a' ? 7 : c.fg;  // light grey text among the colours
      for (int c = 1; c <= 7; ++c) d.screen.at(20, c).bg = static_cast<std::uint8_t>(c);  // and backgrounds
      renderAgain(d);
      // The first render used blue for colour 0. The standard palette turns it black, so the final
      // render has to replace that blue with the terminal's default background.
      d.screen.palette = kStandardPalette;
      d.screen.row = 18;
      d.screen.col = 81;
      std::string out;
      renderFinal(d.renderer, d.screen, out);
      feed(d.term, out);
      ASSERT_TRUE(d.term.faults.empty()) << d.term.faults.front();
      for (const std::string& params : sgrParams(out)) {
        // The semicolons around both strings make only whole parameters match: "48;5;16" is not
        // found in "48;5;160", nor "40" in "140".
        EXPECT_EQ((";" + params + ";").find(";" + std::string(k.blackBackground) + ";"), std::string::npos)
            << params;
        EXPECT_EQ(params.find("38;"), std::string::npos) << params;
        EXPECT_EQ(params.find("48;"), std::string::npos) << params;
      }
      for (int i = 0; i < kRows * kCols; ++i) {
        const Cell& cell = d.screen.cells[i];
        const TermCell& shown = d.term.cells[i];
        ASSERT_EQ(shown.glyph, cp437Glyph(cell.ch)) << i;
        // nullopt in the fake terminal means its default colour, which differs from having black
        // selected.
        if (cell.bg == 0)
          ASSERT_EQ(shown.bg, std::nullopt) << i;
        else
          ASSERT_EQ(shown.bg, displayColour(kStandardPalette[cell.bg])) << i;
        // A blank shows no foreground, so the renderer may leave any pen on it and there is
        // nothing to check.
        if (cell.ch == ' ') continue;
        if (cell.fg == 7)
          ASSERT_EQ(shown.fg, std::nullopt) << i;
        else
          ASSERT_EQ(shown.fg, displayColour(kStandardPalette[cell.fg & 15])) << i;
      }
      EXPECT_FALSE(d.term.fg || d.term.bg);
      EXPECT_TRUE(d.term.cursorShown);
      EXPECT_EQ(std::pair(d.term.row, d.term.col), std::pair(18, 80));
    }
  }
}

// At 16 colours and on the Linux console the standard colours already go
// as the terminal's own: the last screen draws none of them again.
TEST(Renderer, FinalRenderRedrawsNoCellThatAlreadyShowsInTheTerminalsOwnColours) {
  for (ColourDepth depth : {ColourDepth::Ansi16, ColourDepth::LinuxConsole}) {
    SCOPED_TRACE(static_cast<int>(depth));
    Renderer r;
    r.options.depth = depth;
    Screen s;
    s.palette = kStandardPalette;
    // Foregrounds 1 to 6 on background 1 avoid 0 and 7, the two colours that the last screen turns
    // into defaults, so no cell has a reason to change.
    for (std::size_t i = 0; i < s.cells.size(); ++i)
      s.cells[i] = Cell{'x', static_cast<std::uint8_t>(1 + i % 6), 1};
    std::string out;
    render(r, s, out);
    out.clear();
    renderFinal(r, s, out);
    // The cells hold nothing but 'x', so one 'x' in the output means a cell drawn again. Erasing
    // characters ends in a capital X and does not match.
    EXPECT_EQ(out.find('x'), std::string::npos) << out.size() << " bytes";
  }
}

// A report's row: each character in the colour of its column.
TEST(Renderer, CellsGoRowByRowLeftToRightWhateverTheirColours) {
  // The bytes are CP437: 0x95 is ò and 0x9C is £. Each hex escape must be followed by a character
  // that is not a hex digit, here a space, or the compiler would take it into the escape.
  const std::string row1 = "Signor Rossi, si pu\x95 accomodare dalla mia segretaria. Mi deve \x9c 30000.";
  for (bool erase : {false, true}) {
    Drawn d;
    d.renderer.options.backgroundErase = erase;
    d.term.backgroundErase = erase;
    for (Cell& c : d.screen.cells) c = Cell{' ', 7, 0};
    renderAgain(d);
    // Neighbouring characters differ in colour, as 2 + c % 14 steps through 2 to 15. Grouping
    // cells by colour would save SGRs but break the reading order; two rows also check the step
    // from one row to the next.
    for (int r : {10, 11})
      for (int c = 1; c <= static_cast<int>(row1.size()); ++c)
        d.screen.at(r, c) =
            Cell{static_cast<std::uint8_t>(row1[c - 1]), static_cast<std::uint8_t>(2 + c % 14), 0};
    std::string out;
    FakeTerminal alone = renderAgain(d, &out);
    ASSERT_TRUE(alone.faults.empty()) << alone.faults.front();
    EXPECT_TRUE(std::is_sorted(alone.order.begin(), alone.order.end()));
    std::string text;  // the glyphs alone, as a log or a screen reader takes them
    // Drops each escape sequence by skipping from ESC to its final letter, which the loop's own
    // increment then passes. Blanks that were jumped would be absent from the text and the words
    // would run together, so the search below also needs the single blanks to be written.
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] == '\x1b') {
        while (!std::isalpha(static_cast<unsigned char>(out[i]))) ++i;
        continue;
      }
      text += out[i];
    }
    EXPECT_NE(text.find("Mi deve \u00a3 30000."), std::string::npos) << text;
    expectShows(d.term, d.screen, kRows);
  }
}

TEST(Renderer, TheLinuxConsoleGetsIntensityOnAndOffAndBackgroundsOf40To47) {
  Drawn d;
  d.renderer.options.depth = ColourDepth::LinuxConsole;
  d.term.consoleRule = true;
  // Every colour after every other one, bright after dark and dark after bright.
  for (int i = 0; i < kRows * kCols; ++i)
    d.screen.cells[i] = Cell{'x', static_cast<std::uint8_t>((i * 7 + i / 16) % 16), 0};
  std::string out;
  renderAgain(d, &out);
  ASSERT_TRUE(d.term.faults.empty()) << d.term.faults.front();
  for (const std::string& params : sgrParams(out)) {
    EXPECT_EQ(params.find("38;"), std::string::npos) << params;
    EXPECT_EQ(params.find("48;"), std::string::npos) << params;
    // Refusing the digit 9 anywhere shuts out the bright codes 90 to 97, so bright colours have to
    // come from the intensity parameter.
    EXPECT_EQ(params.find("9"), std::string::npos) << params;
  }
  expectShows(d.term, d.screen, kRows);
}

TEST(Renderer, GlyphsTheConsoleFontLacksGoAsStandIns) {
  Drawn d;
  d.renderer.options.consoleFont = true;
  // The first four glyphs must arrive unchanged and the last four as ASCII, though the output is
  // still UTF-8.
  const std::vector<std::pair<std::uint8_t, char32_t>> cases = {
      {0x82, U'\u00e9'}, {0x9C, U'\u00a3'}, {0xC9, U'\u2554'}, {0xE1, U'\u00df'},
      {0x01, U'?'},      {0xB2, U'#'},      {0xE0, U'a'},      {0xFB, U'?'}};
  for (std::size_t i = 0; i < cases.size(); ++i) d.screen.at(1, static_cast<int>(i) + 1).ch = cases[i].first;
  renderAgain(d);
  ASSERT_TRUE(d.term.faults.empty()) << d.term.faults.front();
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(d.term.at(1, static_cast<int>(i) + 1).glyph, cases[i].second) << int{cases[i].first};
}

// Scenes over the blue background where runs of blanks change.
struct BlankScene {
  const char* what;
  // A plain function pointer is enough, since the lambdas below capture nothing and blueBlanks is
  // an ordinary function.
  void (*change)(Screen&);
};

// Only the cells change. The blue comes from palette entry 0, which is left as it was.
void blueBlanks(Screen& s) {
  for (Cell& c : s.cells) c = Cell{' ', 7, 0};
}

const std::vector<BlankScene> kBlankScenes = {
    {"a row cleared",
     [](Screen& s) {
       for (int c = 1; c <= kCols; ++c) s.at(5, c).ch = ' ';
     }},
    {"the end of a row cleared",
     [](Screen& s) {
       for (int c = 30; c <= kCols; ++c) s.at(6, c).ch = ' ';
     }},
    {"a run inside a row",
     [](Screen& s) {
       for (int c = 11; c <= 40; ++c) s.at(7, c).ch = ' ';
     }},
    {"the screen cleared", blueBlanks},
    {"all below a row cleared",
     [](Screen& s) {
       // Index 9 * kCols + 20 is row 10, column 21, so the blank area starts inside a row and runs
       // to the end of the screen.
       for (int i = 9 * kCols + 20; i < kRows * kCols; ++i) s.cells[i].ch = ' ';
     }},
    {"two blanks", [](Screen& s) { s.at(8, 3).ch = s.at(8, 4).ch = ' '; }},
};

TEST(Renderer, BlankRunsAreErasedOnlyWhereErasingFillsWithTheBackground) {
  for (const BlankScene& scene : kBlankScenes)
    for (bool bce : {false, true}) {
      SCOPED_TRACE(std::string(scene.what) + (bce ? ", bce" : ", no bce"));
      Drawn d;
      d.renderer.options.backgroundErase = bce;
      d.renderer.options.eraseCharacters = true;
      // The terminal has to erase the way the renderer is told it does, or the comparison of the
      // screens would fail for the wrong reason.
      d.term.backgroundErase = bce;
      std::string first;
      renderAgain(d, &first);
      scene.change(d.screen);
      std::string out;
      FakeTerminal alone = renderAgain(d, &out);
      ASSERT_TRUE(d.term.faults.empty()) << d.term.faults.front();
      expectShows(d.term, d.screen, kRows);
      // The terminal without bce erases in its own colours: any erase in
      // the blue would show. Two blanks cost less written than erased.
      EXPECT_EQ(alone.erases > 0, bce && std::string_view(scene.what) != "two blanks");
    }
}

TEST(Renderer, ErasingCostsFewerBytes) {
  for (const BlankScene& scene : kBlankScenes) {
    SCOPED_TRACE(scene.what);
    std::size_t sizes[2];
    for (bool bce : {false, true}) {
      Drawn d;
      d.renderer.options.backgroundErase = bce;
      d.renderer.options.eraseCharacters = true;
      renderAgain(d);
      scene.change(d.screen);
      std::string out;
      renderAgain(d, &out);
      // The bool picks the slot: 0 for the size without background erase, 1 for the size with it.
      // Equal sizes pass, as a scene may be cheapest with its blanks written.
      sizes[bce] = out.size();
    }
    EXPECT_LE(sizes[1], sizes[0]);
  }
}

// A run of blanks between ink is erased in place only where the type has
// ECH; elsewhere the screen is erased from there on (all below is blank) and
// the ink after drawn again, or the blanks are written.
TEST(Renderer, BlanksBetweenInkAreErasedInPlaceOnlyWithEch) {
  struct Case {
    bool ech;
    int last;  // the last column of ink
    const char* bytes;
  };
  // Columns 3 to last - 3 turn blank: 35 cells for 40, 9 for 14 and 3 for 8. ECH for 9 takes 4
  // bytes against 9 blanks, but for 3 it takes 4 against 3. Without ECH, erasing, moving and
  // redrawing "xyz" takes 3 + 5 + 3 = 11 bytes against 35 blanks, but 3 + 4 + 3 = 10 against 9.
  // Each output starts with a return and a rewrite of columns 1 and 2, shorter than a move to
  // column 3.
  const std::vector<Case> cases = {
      {true, 40, "\r c\x1b[35X"}, {false, 40, "\r c\x1b[J\x1b[35Cxyz"},
      {true, 14, "\r c\x1b[9X"},  {false, 14, "\r c         "},
      {true, 8, "\r c   "},  // three blanks cost fewer bytes written than erased
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.ech ? "ECH" : "no ECH") + " to column " + std::to_string(k.last));
    Renderer r;
    r.options.backgroundErase = true;
    r.options.eraseCharacters = k.ech;
    Screen s;
    s.palette[0] = 1;
    for (int c = 2; c <= k.last; ++c) s.at(2, c) = Cell{static_cast<std::uint8_t>('a' + c % 26), 3, 0};
    // The last three columns of ink become x, y and z; for last = 40 these are columns 38 to 40.
    // They stay unchanged later, so their presence in the output shows that they were drawn again.
    for (int c = k.last - 2; c <= k.last; ++c)
      s.at(2, c).ch = static_cast<std::uint8_t>("xyz"[c - k.last + 2]);
    FakeTerminal t(25, 80);
    t.backgroundErase = true;
    std::string out;
    render(r, s, out);
    feed(t, out);
    for (int c = 3; c <= k.last - 3; ++c) s.at(2, c).ch = ' ';
    out.clear();
    render(r, s, out);
    feed(t, out);
    EXPECT_EQ(out, k.bytes);
    ASSERT_TRUE(t.faults.empty()) << t.faults.front();
    expectShows(t, s, kRows);
  }
}

TEST(Renderer, ErasesReachNoCellBeyondTheModel) {
  // One terminal has rows 26 to 30 below the model, the other columns 81 to 100 beside it. An
  // erase to the end of the line or screen would run on into that margin and paint it blue.
  for (auto [rows, cols] : {std::pair(30, 80), std::pair(25, 100)}) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
    Drawn d;
    d.renderer.options.backgroundErase = true;
    d.term = FakeTerminal(rows, cols);
    resizeRenderer(d.renderer, rows, cols);
    renderAgain(d);
    blueBlanks(d.screen);
    renderAgain(d);
    ASSERT_TRUE(d.term.faults.empty()) << d.term.faults.front();
    expectShows(d.term, d.screen, kRows);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c)
        if (r > kRows || c > kCols) {
          ASSERT_EQ(d.term.at(r, c).bg, std::nullopt) << r << "," << c;
        }
  }
}

TEST(Renderer, ABlankBlueScreenAndALineInBytes) {
  Renderer r;
  r.options.depth = ColourDepth::Cube256;
  r.options.backgroundErase = true;
  Screen s;
  s.palette[0] = 1;
  std::string out;
  render(r, s, out);
  // The clear fills the screen with the blue just selected, so no cell is written at all.
  EXPECT_EQ(out, "\x1b[0;48;5;19m\x1b[2J\x1b[?25l");
  for (int c = 2; c <= 5; ++c) s.at(2, c) = Cell{static_cast<std::uint8_t>("Ciao"[c - 2]), 3, 0};
  s.at(3, 2) = Cell{0x85, 4, 0};
  out.clear();
  render(r, s, out);
  // The clear is followed by an absolute move. After "Ciao" a line feed, a return and one blank
  // reach (3,2) in 3 bytes, where an absolute move takes 6. The blank goes out before the new
  // foreground because it shows none.
  EXPECT_EQ(out, "\x1b[2;2H\x1b[38;5;37mCiao\n\r \x1b[38;5;124m\xc3\xa0");
  for (int c = 2; c <= 5; ++c) s.at(2, c).ch = ' ';  // the rest of row 2 is blank: erased
  out.clear();
  render(r, s, out);
  // The cursor stands at (3,3) after the à. One row up and one column back is (2,2), and the pen's
  // background is still blue, so the erase needs no SGR.
  EXPECT_EQ(out, "\x1b[A\b\x1b[K");
  s.at(3, 2).ch = ' ';  // and so is all the rest of the screen
  out.clear();
  render(r, s, out);
  // Erasing left the cursor at (2,2), and the line feed keeps the column, so it lands on (3,2)
  // exactly.
  EXPECT_EQ(out, "\n\x1b[J");
}

TEST(Renderer, LowerColourDepthsShowTheNearestColours) {
  // The tolerance of 10 is what the cube needs: the standard level 85 goes to 95 and 170 goes to
  // 175.
  auto near = [](Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 10 && std::abs(a.g - b.g) <= 10 && std::abs(a.b - b.b) <= 10;
  };
  for (ColourDepth depth : {ColourDepth::Cube256, ColourDepth::Ansi16}) {
    Drawn d;
    d.renderer.options.depth = depth;
    renderAgain(d);
    ASSERT_TRUE(d.term.faults.empty()) << d.term.faults.front();
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) {
        const Cell& cell = d.screen.at(r, c);
        const TermCell& shown = d.term.at(r, c);
        ASSERT_TRUE(shown.fg && shown.bg);
        if (cell.ch != ' ') {
          EXPECT_TRUE(near(*shown.fg, displayColour(d.screen.palette[cell.fg]))) << r << "," << c;
        }
        EXPECT_TRUE(near(*shown.bg, displayColour(d.screen.palette[cell.bg]))) << r << "," << c;
      }
  }
}

TEST(Colour, DisplayCodesGiveTheStandardColours) {
  // The low three bits of a code add 170 to blue, green and red, and the next three add 85 in the
  // same order. Code 20 is 16 + 4: 85 of green and 170 of red, giving (170, 85, 0).
  const std::vector<std::pair<int, Rgb>> cases = {
      {0, {0, 0, 0}},        {1, {0, 0, 170}},   {2, {0, 170, 0}},    {20, {170, 85, 0}},
      {7, {170, 170, 170}},  {56, {85, 85, 85}}, {57, {85, 85, 255}}, {62, {255, 255, 85}},
      {63, {255, 255, 255}}, {33, {85, 0, 170}},
  };
  for (auto [code, rgb] : cases) EXPECT_EQ(displayColour(static_cast<std::uint8_t>(code)), rgb) << code;
}

TEST(Colour, NearestColourPicks) {
  const Rgb vgaBlue{0, 0, 170};
  EXPECT_EQ(sgrFor(vgaBlue, ColourDepth::TrueColour, Layer::Foreground), "38;2;0;0;170");
  EXPECT_EQ(sgrFor(vgaBlue, ColourDepth::TrueColour, Layer::Background), "48;2;0;0;170");
  EXPECT_EQ(sgrFor(vgaBlue, ColourDepth::Ansi16, Layer::Background), "44");
  EXPECT_EQ(sgrFor(vgaBlue, ColourDepth::Cube256, Layer::Background), "48;5;19");
  // Grey entry 240 is 88 on each channel, 3 away from 85, while the nearest cube level, 95, is 10
  // away.
  EXPECT_EQ(sgrFor({85, 85, 85}, ColourDepth::Cube256, Layer::Foreground),
            "38;5;240");  // the grey ramp is nearer
  EXPECT_EQ(sgrFor({128, 128, 128}, ColourDepth::Cube256, Layer::Foreground), "38;5;244");
  EXPECT_EQ(sgrFor({255, 255, 85}, ColourDepth::Cube256, Layer::Foreground), "38;5;227");
  EXPECT_EQ(sgrFor({0, 0, 0}, ColourDepth::Cube256, Layer::Foreground), "38;5;16");  // never the themable 0
  for (int code = 0; code < 64; ++code) {
    // Entries 0 to 15 can be changed by a terminal's theme, so no display code may map to them.
    int index = nearestCube256(displayColour(static_cast<std::uint8_t>(code)));
    EXPECT_GE(index, 16);
    EXPECT_LE(index, 255);
  }
}

// Of the cube and the grey ramp, the entry nearest by distance; between two
// greys as near, the darker.
TEST(Colour, TheNearest256ColourEntryIsTheCubesOrTheGreyRamps) {
  struct Case {
    Rgb colour;
    int index;
  };
  // (23, 23, 23) lies 5 from both 18 and 28, and the darker, entry 233, wins. For (100, 100, 110)
  // the grey 108 has squared distance 64 + 64 + 4 = 132, against 152 for the grey 98 and 275 for
  // the cube's (95, 95, 95), so the answer is 242.
  const std::vector<Case> cases = {
      {{0, 0, 0}, 16},        {{255, 255, 255}, 231}, {{250, 250, 250}, 231},
      {{8, 8, 8}, 232},       {{238, 238, 238}, 255}, {{23, 23, 23}, 233},
      {{100, 100, 110}, 242}, {{170, 85, 0}, 130},    {{0, 0, 170}, 19},
  };
  for (const Case& k : cases)
    EXPECT_EQ(nearestCube256(k.colour), k.index)
        << int(k.colour.r) << "," << int(k.colour.g) << "," << int(k.colour.b);
}

TEST(Colour, TheConsoleSaysIntensityWithEveryForeground) {
  // Colour numbers 0..15 of the standard palette on the console.
  const std::array<const char*, 16> foreground = {"22;30", "22;34", "22;32", "22;36", "22;31", "22;35",
                                                  "22;33", "22;37", "1;30",  "1;34",  "1;32",  "1;36",
                                                  "1;31",  "1;35",  "1;33",  "1;37"};
  const PenTable pens = penTable(ColourDepth::LinuxConsole);
  for (int n = 0; n < 16; ++n) {
    // Pens are looked up by display code, not by colour number, hence the step through
    // kStandardPalette.
    const ColourSgr& fg = pens.fg[kStandardPalette[n]];
    EXPECT_EQ(fg.intensity + ";" + fg.colour, foreground[n]) << n;
    EXPECT_EQ(sgrFor(displayColour(kStandardPalette[n]), ColourDepth::LinuxConsole, Layer::Foreground),
              foreground[n])
        << n;
    const int bg = std::stoi(pens.bg[kStandardPalette[n]].colour);
    EXPECT_TRUE(bg >= 40 && bg <= 47) << n;
    // Character 4 of a dark entry is the last digit of its colour: "22;34" gives 4, so the
    // background is 44. The bright entries are only four characters long, so the rule cannot be
    // applied to them.
    if (n < 8) {
      EXPECT_EQ(bg, 40 + foreground[n][4] - '0') << n;
    }
  }
  // Going back to the default foreground must also switch intensity off, or text after a bright
  // colour would stay bright. Backgrounds carry no intensity, and neither do 256-colour pens.
  EXPECT_EQ(pens.fg[kOwnColour], (ColourSgr{"22", "39"}));
  EXPECT_EQ(pens.bg[kOwnColour], (ColourSgr{"", "49"}));
  EXPECT_EQ(penTable(ColourDepth::Cube256).fg[kOwnColour], (ColourSgr{"", "39"}));
}

TEST(Colour, TheSixteenStandardColoursAreTheSixteenAnsiColours) {
  // Colour numbers run blue-green-red, the ANSI codes red-green-blue.
  const std::array<int, 16> foreground = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int n = 0; n < 16; ++n) {
    Rgb c = displayColour(kStandardPalette[n]);
    EXPECT_EQ(sgrFor(c, ColourDepth::Ansi16, Layer::Foreground), std::to_string(foreground[n])) << n;
    EXPECT_EQ(sgrFor(c, ColourDepth::Ansi16, Layer::Background), std::to_string(foreground[n] + 10)) << n;
    // The match must be exact, not just near: each standard colour is one of the 16 itself.
    EXPECT_EQ(vga(nearestAnsi16(c)), c) << n;
  }
}

}  // namespace
}  // namespace giro
