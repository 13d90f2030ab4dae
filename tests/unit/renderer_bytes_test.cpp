// The renderer's exact bytes for a few small changes of a drawn screen: a
// renderer change that sends more, fewer or other bytes shows here.

#include <gtest/gtest.h>

#include <functional>
#include <string>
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
void expectBytes(ColourDepth depth, const std::vector<Step>& steps) {
  Renderer renderer;
  renderer.options.depth = depth;
  renderer.options.utf8 = true;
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
                  {"the cursor hidden again", [](Screen& s) { s.cursorVisible = false; }, "\x1b[?25l"},
              });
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
