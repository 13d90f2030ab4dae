// The renderer's exact bytes for a few small changes of a drawn screen: a
// renderer change that sends more, fewer or other bytes shows here.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/renderer.h"

namespace giro {
namespace {

struct Step {
  const char* what;
  std::function<void(Screen&)> change;
  std::string bytes;  // what the render of this change alone sends
};

// A blank blue screen in colour 7, hidden cursor, drawn once in full; then
// each step changes the model and renders again.
void expectBytes(ColourDepth depth, const std::vector<Step>& steps, bool backgroundErase = false) {
  Renderer renderer;
  renderer.options.depth = depth;
  renderer.options.utf8 = true;
  renderer.options.backgroundErase = backgroundErase;
  Screen screen;
  for (Cell& c : screen.cells) c = Cell{' ', 7, 0};
  screen.palette[0] = 1;
  std::string out;
  render(renderer, screen, out);
  for (const Step& step : steps) {
    step.change(screen);
    out.clear();
    render(renderer, screen, out);
    EXPECT_EQ(out, step.bytes) << step.what;
  }
}

void put(Screen& s, int row, int col, std::uint8_t ch, std::uint8_t fg) { s.at(row, col) = Cell{ch, fg, 0}; }

void write(Screen& s, int row, int col, std::string_view text, std::uint8_t fg) {
  for (char c : text) put(s, row, col++, static_cast<std::uint8_t>(c), fg);
}

void blankRows(Screen& s, int from, int to) {
  for (int row = from; row <= to; ++row)
    for (int col = 1; col <= kCols; ++col) s.at(row, col).ch = ' ';
}

TEST(RendererBytes, SmallChangesSendExactlyTheseBytes) {
  expectBytes(ColourDepth::Ansi16,
              {
                  {"two letters in yellow: an absolute move, the new foreground only",
                   [](Screen& s) {
                     put(s, 3, 5, 'H', 14);
                     put(s, 3, 6, 'i', 14);
                   },
                   "\x1b[3;5H\x1b[93mHi"},
                  {"three blanks away in the same pen: written again, not jumped",
                   [](Screen& s) { put(s, 3, 10, 'X', 14); }, "   X"},
                  {"a colour alone changes: back six, light red", [](Screen& s) { s.at(3, 5).fg = 12; },
                   "\x1b[6D\x1b[91mH"},
                  {"the row below from column 1: LF and CR; accented letter and pound sign in UTF-8",
                   [](Screen& s) {
                     put(s, 4, 1, 0x82, 2);
                     put(s, 4, 2, 0x9C, 2);
                   },
                   "\n\r\x1b[32m\xC3\xA9\xC2\xA3"},
                  {"the cursor shown at row 10: the absolute move is as short as the relative one",
                   [](Screen& s) {
                     s.cursorVisible = true;
                     s.row = 10;
                     s.col = 1;
                   },
                   "\x1b[10H\x1b[?25h"},
                  {"a letter typed under the cursor: the letter alone",
                   [](Screen& s) {
                     put(s, 10, 1, 'a', 2);
                     s.col = 2;
                   },
                   "a"},
                  {"the cursor two blanks on: the blanks written again, not jumped",
                   [](Screen& s) { s.col = 4; }, "  "},
                  {"the cursor hidden again", [](Screen& s) { s.cursorVisible = false; }, "\x1b[?25l"},
                  {"a letter far to the right", [](Screen& s) { put(s, 10, 40, 'c', 2); }, "\x1b[36Cc"},
                  {"a letter at column 3 of the next row: LF, CR and the two blanks before it written again",
                   [](Screen& s) { put(s, 11, 3, 'd', 2); }, "\n\r  d"},
              });
}

// Where erasing fills with the blue: the screen erased from its first change
// or cleared whole where that is cheaper than the changes; each SGR the
// shorter of the change and a reset.
TEST(RendererBytes, ErasesWhereTheyCostFewerBytesThanTheChanges) {
  expectBytes(ColourDepth::Ansi16,
              {
                  {"a row of words and a word further on",
                   [](Screen& s) {
                     write(s, 5, 1, "uno due tre quattro cinque sei sette", 14);
                     write(s, 5, 60, "fine", 14);
                   },
                   "\x1b[5H\x1b[93muno due tre quattro cinque sei sette\x1b[23Cfine"},
                  {"three letters among the words: the screen erased from the row on (all below is blank), "
                   "the letters and the word further on again",
                   [](Screen& s) {
                     blankRows(s, 5, 5);
                     put(s, 5, 3, 'a', 14);
                     put(s, 5, 14, 'b', 14);
                     put(s, 5, 27, 'c', 14);
                     write(s, 5, 60, "fine", 14);
                   },
                   "\r\x1b[J  a\x1b[10Cb\x1b[12Cc\x1b[32Cfine"},
                  {"words on rows 7 to 9",
                   [](Screen& s) {
                     for (int row = 7; row <= 9; ++row) write(s, row, 1, "abcdefghijklmn", 10);
                   },
                   "\n\n\r\x1b[92mabcdefghijklmn\n\rabcdefghijklmn\n\rabcdefghijklmn"},
                  {"all gone from row 7 on but a letter on row 20: erased from row 7 on",
                   [](Screen& s) {
                     blankRows(s, 7, 25);
                     put(s, 20, 1, 'x', 12);
                   },
                   "\x1b[7H\x1b[J\x1b[20H\x1b[91mx"},
                  {"all gone but a letter on row 21: the screen cleared, the reset with the letter's colour",
                   [](Screen& s) {
                     blankRows(s, 1, 25);
                     put(s, 21, 1, 'y', 9);
                   },
                   "\x1b[0;94;44m\x1b[2J\n\ry"},
                  {"a letter beside it: the letter alone", [](Screen& s) { put(s, 21, 3, 'z', 9); }, " z"},
              },
              true);
}

void sides(Screen& s, int row, int left, int right, std::uint8_t fg) {
  put(s, row, left, '*', fg);
  put(s, row, right, '*', fg);
}

// Rows drawn one under another from one column, as a frame's: down by LF
// and back along the row, the colours said only where they change. The
// cursor is never saved and restored (ESC 7 and ESC 8): terminals disagree
// on whether ESC 8 brings back the pen.
TEST(RendererBytes, RowsFromOneColumnGoDownByLineFeedAndBack) {
  expectBytes(ColourDepth::Ansi16,
              {
                  {"three rows from column 28 in one pen",
                   [](Screen& s) {
                     for (int row = 7; row <= 9; ++row) sides(s, row, 28, 50, 14);
                   },
                   "\x1b[7;28H\x1b[93m*\x1b[21C*\n\x1b[23D*\x1b[21C*\n\x1b[23D*\x1b[21C*"},
                  {"a colour that changes on the way is said, and the one after it again",
                   [](Screen& s) {
                     sides(s, 12, 28, 50, 14);
                     put(s, 13, 28, '*', 14);
                     put(s, 13, 50, '*', 12);
                     put(s, 14, 28, '*', 14);
                   },
                   "\x1b[12;28H*\x1b[21C*\n\x1b[23D*\x1b[21C\x1b[91m*\n\x1b[23D\x1b[93m*"},
                  {"the row below starts a column further on",
                   [](Screen& s) {
                     sides(s, 17, 28, 50, 10);
                     sides(s, 18, 29, 50, 10);
                     sides(s, 19, 29, 50, 10);
                   },
                   "\n\n\n\b\x1b[92m*\x1b[21C*\n\x1b[22D*\x1b[20C*\n\x1b[22D*\x1b[20C*"},
              });
}

// After the terminal's state is lost nothing of it is relied on: the redraw
// clears, says the whole pen and moves to its first cell absolutely.
TEST(RendererBytes, AnInvalidatedTerminalIsDrawnFromNothingKnown) {
  Renderer renderer;
  renderer.options.depth = ColourDepth::Ansi16;
  renderer.options.backgroundErase = true;
  Screen screen;
  for (Cell& c : screen.cells) c = Cell{' ', 7, 0};
  screen.palette[0] = 1;
  for (int row = 7; row <= 9; ++row) sides(screen, row, 28, 50, 14);
  std::string out;
  render(renderer, screen, out);
  invalidateRenderer(renderer);
  write(screen, 7, 1, "ab", 14);
  put(screen, 9, 28, ' ', 7);
  out.clear();
  render(renderer, screen, out);
  EXPECT_EQ(out, "\x1b[0;93;44m\x1b[2J\x1b[?25l\x1b[7Hab\x1b[25C*\x1b[21C*\n\x1b[23D*\x1b[21C*\n\b*");
}

// On the Linux console a foreground is an intensity and a colour: an SGR
// says only the one of them that changes.
TEST(RendererBytes, TheLinuxConsoleIsToldOnlyTheParameterThatChanges) {
  expectBytes(
      ColourDepth::LinuxConsole,
      {
          {"yellow: intensity on and the colour", [](Screen& s) { put(s, 3, 5, 'H', 14); },
           "\x1b[3;5H\x1b[1;33mH"},
          {"light red beside it: the colour alone", [](Screen& s) { put(s, 3, 6, 'i', 12); }, "\x1b[31mi"},
          {"red: the intensity alone", [](Screen& s) { put(s, 3, 7, '!', 4); }, "\x1b[22m!"},
          {"green: the colour alone", [](Screen& s) { put(s, 3, 8, 'g', 2); }, "\x1b[32mg"},
          {"light green: the intensity alone", [](Screen& s) { put(s, 3, 9, 'G', 10); }, "\x1b[1mG"},
      });
}

// A blank, a NUL and a no-break space (byte 0xFF) show no ink: a change of
// their foreground alone sends nothing; a letter's sends its colour.
TEST(RendererBytes, TheForegroundOfACellWithoutInkIsNeverSent) {
  expectBytes(ColourDepth::Ansi16,
              {
                  {"a NUL and a no-break space among the blanks",
                   [](Screen& s) {
                     put(s, 5, 2, 0x00, 7);
                     put(s, 5, 3, 0xFF, 7);
                   },
                   "\x1b[5;2H \xC2\xA0"},
                  {"their foregrounds and a blank's change",
                   [](Screen& s) {
                     for (int col = 1; col <= 3; ++col) s.at(5, col).fg = 14;
                   },
                   ""},
                  {"a letter in light grey", [](Screen& s) { put(s, 5, 4, 'x', 7); }, "\x1b[37mx"},
                  {"the letter's foreground changes", [](Screen& s) { s.at(5, 4).fg = 14; }, "\b\x1b[93mx"},
              });
}

// The last screen in the terminal's own colours: at 16 colours the yellow
// letter is one of them already and only its background changes, the rest
// is erased in the terminal's own; the pen then goes back to the terminal's
// own colours by a reset, shorter than SGR 39.
TEST(RendererBytes, TheLastScreenAsksForTheTerminalsOwnColoursByAReset) {
  Renderer renderer;
  renderer.options.depth = ColourDepth::Ansi16;
  renderer.options.backgroundErase = true;
  Screen screen;
  for (Cell& c : screen.cells) c = Cell{' ', 7, 0};
  screen.palette[0] = 1;
  put(screen, 1, 1, 'x', 14);
  std::string out;
  render(renderer, screen, out);
  screen.palette = kStandardPalette;
  screen.cursorVisible = true;
  screen.row = 2;
  screen.col = 1;
  out.clear();
  renderFinal(renderer, screen, out);
  EXPECT_EQ(out, "\r\x1b[49mx\x1b[J\n\r\x1b[?25h\x1b[m");
}

TEST(RendererBytes, TrueColourSendsTheDisplayColours) {
  expectBytes(
      ColourDepth::TrueColour,
      {
          {"yellow", [](Screen& s) { put(s, 3, 5, 'H', 14); }, "\x1b[3;5H\x1b[38;2;255;255;85mH"},
          {"green on the next row", [](Screen& s) { put(s, 4, 1, 'g', 2); }, "\n\r\x1b[38;2;0;170;0mg"},
          {"the palette gives colour 14 another colour: its one cell again",
           [](Screen& s) { s.palette[14] = 4; }, "\x1b[3;5H\x1b[38;2;170;0;0mH"},
      });
}

}  // namespace
}  // namespace giro
