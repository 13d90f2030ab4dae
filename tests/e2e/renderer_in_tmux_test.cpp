// The renderer's bytes shown by a real terminal emulator give back the model:
// the same characters and the same colours, cell by cell.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/colour.h"
#include "console/cp437.h"
#include "console/renderer.h"
#include "console/screen.h"
#include "console/terminal_capabilities.h"
#include "support/e2e/screen_checks.h"
#include "support/e2e/tmux_session.h"

namespace giro {
namespace {

using e2e::Capture;
using e2e::shows;
using namespace std::chrono_literals;

// Scenes: model states built with the core writing rule.
void fill(Screen& s, std::uint8_t ch, int fg, int bg) {
  // Sets only the cells; the palette, cursor and current colour of the screen stay as they were.
  for (Cell& c : s.cells) c = Cell{ch, static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
}

// Moves the writing place to row and col, then writes one cell per byte, so text is in code page
// 437 and not UTF-8. The cast keeps bytes from 0x80 up from turning negative where char is signed.
// The foreground stays set afterwards.
void put(Screen& s, int row, int col, std::string_view text, int fg) {
  s.row = row;
  s.col = col;
  s.fg = fg;
  for (char c : text) writeChar(s, static_cast<std::uint8_t>(c));
}

Screen blueScreenWithText() {
  Screen s;
  // Cells keep background number 0, and the blue comes from palette entry 0 pointing at colour 1.
  // The checks therefore have to go through the palette too.
  s.palette[0] = 1;
  fill(s, ' ', 7, 0);
  put(s, 1, 1, "IL DOTTOR GIROSCOPIO", 3);
  put(s, 2, 1, "visita medica per burla", 4);
  // Each number gets its own row and indent: 2 starts at row 4, column 4, and 15 at row 17, column
  // 30.
  for (int fg = 2; fg <= 15; ++fg) put(s, fg + 2, fg * 2, "Colore numero " + std::to_string(fg), fg);
  put(s, 24, 61, "fine del testo, qui!", 15);  // ends in the last column
  put(s, 25, 80, "Z", 14);                     // the bottom-right cell
  s.cursorVisible = true;
  s.row = 12;
  // One past the last column, the place after a full row. The terminal cannot show that, so
  // checkInTmux expects the cursor at column 80.
  s.col = 81;
  return s;
}

Screen sixteenColours() {
  Screen s;
  // Letters repeat every 26 columns, foregrounds every 16 and backgrounds every 8 rows: row 10,
  // column 18 is an R in colour 1 on colour 1. No cell is blank, so every foreground is really
  // compared.
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      s.at(r, c) = Cell{static_cast<std::uint8_t>('A' + (c - 1) % 26),
                        static_cast<std::uint8_t>((c - 1) % 16), static_cast<std::uint8_t>((r - 1) % 8)};
  return s;
}

Screen accentedLetters() {
  Screen s = blueScreenWithText();
  s.cursorVisible = false;
  put(s, 5, 1, "perch\x82 \x8a caff\x8a, citt\x85 e per\x95 cos\x8d: \xa3 50.000", 10);
  put(s, 6, 1, "\x82\x85\x95\x8d\x9c", 14);
  return s;
}

Screen boxGlyphs() {
  Screen s;
  s.palette[0] = 1;
  fill(s, ' ', 7, 0);
  // 42 cells, from column 10 to column 51.
  put(s, 3, 10, "\xc9" + std::string(40, '\xcd') + "\xbb", 11);
  put(s, 4, 10,
      "\xba  \xb0\xb1\xb2\xdb\xdc\xdf\xde\xdd  \xda\xc4\xbf \xc0\xc4\xd9 \xc3\xc5\xb4 \xc2\xc1" +
          std::string(17, ' ') + "\xba",
      11);
  put(s, 5, 10, "\xc8" + std::string(40, '\xcd') + "\xbc", 11);
  return s;
}

Screen everyByte() {
  Screen s;
  s.palette[0] = 1;
  fill(s, ' ', 7, 0);
  // Stored straight into the cells, past the writing rule, 64 to a row: byte 200 lands at row 4,
  // column 9.
  for (int b = 0; b < 256; ++b) s.at(1 + b / 64, 1 + b % 64).ch = static_cast<std::uint8_t>(b);
  return s;
}

Screen withRow25() {
  Screen s = blueScreenWithText();
  s.cursorVisible = false;
  // On 24 rows this text exists only in the model. The comparison stops at row 24, where the rows
  // above must look as if row 25 had not been written.
  put(s, 25, 1, "RIGA VENTICINQUE", 12);
  return s;
}

struct Scene {
  const char* name;
  std::function<Screen()> build;
  std::function<void(Screen&)> change;  // when given, made after the first render and drawn as a difference
  int termRows = 25;
};

// No cell changes here, only what the colour numbers stand for, so the second render has to
// recolour cells whose character and number are the same as before.
void changePalette(Screen& s) {
  s.palette[0] = 0;   // the background goes back to black
  s.palette[10] = 4;  // light green shows as red
  s.palette[3] = 62;
}

struct Shown {
  std::string bytes;
  Screen model;
};

// One Renderer and one byte string serve both renders, and the model returned is the state after
// the change, which the terminal should end up showing.
Shown renderScene(const Scene& scene, ColourDepth depth) {
  Renderer r;
  r.options.depth = depth;
  resizeRenderer(r, scene.termRows, kCols);
  Shown shown;
  shown.model = scene.build();
  render(r, shown.model, shown.bytes);
  if (scene.change) {
    scene.change(shown.model);
    render(r, shown.model, shown.bytes);
  }
  return shown;
}

std::string expectedRow(const Screen& s, int row) {
  std::string text;
  for (int c = 1; c <= kCols; ++c) appendUtf8(text, cp437Glyph(s.at(row, c).ch));
  return text;
}

// One hex digit per cell: the model's colour number where the terminal shows
// that colour, "?" where it does not. A blank shows no ink, so its foreground
// counts as shown whatever it is.
std::string colourGrid(const Screen& s, int rows, ColourDepth depth, const Capture* cap, bool background) {
  // Without a capture the grid is the expected one, every cell giving its number. Comparing the
  // two grids as text shows a wrong colour as a "?" in its row and column.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string grid;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      int number = background ? s.at(r, c).bg : s.at(r, c).fg;
      // Bytes 0 and 0xFF count as blanks just as the space does.
      bool inkless = !background && (s.at(r, c).ch == ' ' || s.at(r, c).ch == 0 || s.at(r, c).ch == 0xFF);
      bool ok =
          !cap || inkless ||
          shows(background ? cap->at(r, c).bg : cap->at(r, c).fg, displayColour(s.palette[number]), depth);
      grid += ok ? kHex[number] : '?';
    }
    grid += '\n';
  }
  return grid;
}

struct Terminal {
  const char* term;
  const char* colorterm;
  ColourDepth depth;  // what the program must choose for them
};

void checkInTmux(const Scene& scene, Terminal terminal) {
  const ColourDepth depth = terminal.depth;
  const ColourDepth chosen = colourDepthFor(terminal.term, terminal.colorterm, TerminfoFacts{});
  EXPECT_EQ(chosen, depth) << "the colour depth chosen for TERM=" << terminal.term
                           << " COLORTERM=" << terminal.colorterm;
  Shown shown = renderScene(scene, chosen);
  // The process id keeps test programs running side by side from sharing a file; within one
  // process the scenes run in turn and reuse the name.
  std::string file = testing::TempDir() + "giro-render-" + std::to_string(getpid()) + ".bin";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // pane's cat opens it.
  std::ofstream(file, std::ios::binary) << shown.bytes;

  e2e::SessionOptions options;
  options.rows = scene.termRows;
  options.environment = {{"TERM", terminal.term}, {"COLORTERM", terminal.colorterm}, {"LANG", "C.UTF-8"}};
  // Output processing off, as the program has it.
  options.command = {"/bin/sh", "-c", "stty -opost; cat \"$1\"", "sh", file};
  e2e::TmuxSession tmux(options);

  int rows = std::min(scene.termRows, kRows);
  auto sameText = [&](const Capture& cap) {
    for (int r = 1; r <= rows; ++r)
      if (cap.rowText(r) != expectedRow(shown.model, r)) return false;
    return true;
  };
  Capture cap;
  bool arrived = tmux.waitFor(sameText, 10s, &cap);
  std::remove(file.c_str());
  // Compared row by row before the assertion, so that a timeout tells which rows differ. Colours
  // are looked at only once the text is right.
  for (int r = 1; r <= rows; ++r) EXPECT_EQ(cap.rowText(r), expectedRow(shown.model, r)) << "row " << r;
  ASSERT_TRUE(arrived);

  EXPECT_EQ(colourGrid(shown.model, rows, depth, &cap, false),
            colourGrid(shown.model, rows, depth, nullptr, false))
      << "foreground";
  EXPECT_EQ(colourGrid(shown.model, rows, depth, &cap, true),
            colourGrid(shown.model, rows, depth, nullptr, true))
      << "background";

  e2e::CursorState cursor = tmux.cursor();
  EXPECT_EQ(cursor.visible, shown.model.cursorVisible);
  // A hidden cursor may stand anywhere, so its place counts only when it is visible.
  if (shown.model.cursorVisible) {
    EXPECT_EQ(cursor.row, shown.model.row);
    EXPECT_EQ(cursor.col, std::min(shown.model.col, kCols));
  }
}

const std::vector<Scene>& scenes() {
  static const std::vector<Scene> all = {
      {"blue screen with text", blueScreenWithText, nullptr},
      {"the sixteen colours", sixteenColours, nullptr},
      {"accented letters", accentedLetters, nullptr},
      {"box glyphs", boxGlyphs, nullptr},
      {"every byte", everyByte, nullptr},
      {"palette change", blueScreenWithText, changePalette},
      {"a terminal of 24 rows", withRow25, nullptr, 24},
  };
  return all;
}

TEST(RendererInTmux, TrueColourShowsTheModel) {
  for (const Scene& scene : scenes()) {
    SCOPED_TRACE(scene.name);
    checkInTmux(scene, {"xterm-256color", "truecolor", ColourDepth::TrueColour});
  }
}

TEST(RendererInTmux, LowerColourDepthsShowTheModelInTheNearestColours) {
  // Scenes are picked by exact name, so these must match the names in scenes(). Each of the two is
  // drawn at both depths, four runs in all.
  for (const char* name : {"the sixteen colours", "palette change"})
    for (Terminal terminal :
         {Terminal{"xterm-256color", "", ColourDepth::Cube256}, Terminal{"xterm", "", ColourDepth::Ansi16}})
      for (const Scene& scene : scenes())
        if (std::string_view(scene.name) == name) {
          SCOPED_TRACE(std::string(name) + " with TERM=" + terminal.term);
          checkInTmux(scene, terminal);
        }
}

}  // namespace
}  // namespace giro
