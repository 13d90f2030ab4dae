// Renders random screens one after another, with random palettes, options
// and terminal sizes, into the strict fake terminal, and checks after every
// render that the terminal shows the model: each cell's glyph, its
// background and, where the glyph shows ink, its foreground, in the colours
// the depth gives the display colours; nothing beyond the model's cells; the
// cursor shown where the model has it, or hidden; on a window too small, the
// notice in whole words and nothing else. The last screen leaves the
// terminal's own colours and the cursor shown.
//
// Input: the first byte gives the options, the next the terminal's size;
// then 32 steps, each a byte saying what changes and whether a render
// follows, and the bytes that change takes; past the input's end, bytes
// drawn from a generator seeded by it. The terminal's contents after a size or
// options change, or after the renderer is told they are lost, are garbage.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/colour.h"
#include "console/cp437.h"
#include "console/renderer.h"
#include "console/screen.h"
#include "support/fake_terminal.h"

namespace {

using giro::test::FakeTerminal;

void check(bool condition) {
  if (!condition) std::abort();
}

// The fuzzer's bytes, then, once they are used up, bytes drawn from a
// generator seeded by them: a short input still makes a long run of screens.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint32_t state = 2166136261u;
  Input(const std::uint8_t* d, std::size_t n) : data(d), size(n) {
    for (std::size_t i = 0; i < n; ++i) state = (state ^ d[i]) * 16777619u;
    state |= 1;
  }
  std::uint8_t next() {
    if (at < size) return data[at++];
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<std::uint8_t>(state >> 24);
  }
};

giro::RenderOptions optionsFrom(std::uint8_t b) {
  giro::RenderOptions o;
  constexpr giro::ColourDepth kDepths[] = {giro::ColourDepth::TrueColour, giro::ColourDepth::Cube256,
                                           giro::ColourDepth::Ansi16, giro::ColourDepth::LinuxConsole};
  o.depth = kDepths[b & 3];
  o.utf8 = (b & 4) == 0;
  o.consoleFont = (b & 8) != 0;
  o.backgroundErase = (b & 16) != 0;
  o.eraseCharacters = (b & 32) != 0;
  return o;
}

struct Size {
  int rows, cols;
};

// Mostly the model's own size or a common larger one; else any size.
Size sizeFrom(Input& in) {
  const std::uint8_t b = in.next();
  if (b < 128) return {giro::kRows, giro::kCols};
  if (b < 160) return {24, 80};
  if (b < 176) return {30, 100};
  return {1 + in.next() % 30, 1 + in.next() % 110};
}

// A terminal whose contents, cursor and pen are what someone else left.
FakeTerminal garbageTerminal(Size size, const giro::RenderOptions& o, std::uint8_t seed) {
  FakeTerminal t(size.rows, size.cols);
  t.backgroundErase = o.backgroundErase;
  t.consoleRule = o.depth == giro::ColourDepth::LinuxConsole;
  t.restoresPen = (seed & 1) != 0;
  for (std::size_t i = 0; i < t.cells.size(); ++i)
    t.cells[i] = {static_cast<char32_t>('A' + (i + seed) % 26), giro::test::vga(seed % 16),
                  giro::test::vga((seed / 16) % 8)};
  t.row = 1 + seed % size.rows;
  t.col = 1 + seed % size.cols;
  t.fg = giro::test::vga(seed % 7 + 1);
  t.bg = giro::test::vga(seed % 5 + 2);
  t.intensity = (seed & 2) != 0;
  t.cursorShown = (seed & 4) != 0;
  return t;
}

// The colours a terminal shows for each display code's SGR, set from nothing.
struct ShownColours {
  std::array<std::optional<giro::Rgb>, 64> fg, bg;
};

ShownColours shownColours(const giro::RenderOptions& o) {
  ShownColours shown;
  for (int code = 0; code < 64; ++code)
    for (giro::Layer layer : {giro::Layer::Foreground, giro::Layer::Background}) {
      FakeTerminal t(1, 1);
      t.consoleRule = o.depth == giro::ColourDepth::LinuxConsole;
      giro::test::feed(
          t, "\x1b[0;" + giro::sgrFor(giro::displayColour(static_cast<std::uint8_t>(code)), o.depth, layer) +
                 "m");
      check(t.faults.empty());
      (layer == giro::Layer::Foreground ? shown.fg : shown.bg)[code] =
          layer == giro::Layer::Foreground ? t.fg : t.bg;
    }
  return shown;
}

char32_t glyphFor(std::uint8_t ch, const giro::RenderOptions& o) {
  if (o.utf8 && (!o.consoleFont || giro::consoleFontShows(ch))) return giro::cp437Glyph(ch);
  return static_cast<unsigned char>(giro::asciiStandIn(ch));
}

std::string rowText(const FakeTerminal& t, int row) {
  std::string text;
  for (int c = 1; c <= t.cols; ++c) {
    const char32_t g = t.cells[static_cast<std::size_t>((row - 1) * t.cols + (c - 1))].glyph;
    text += g < 0x80 ? static_cast<char>(g) : '?';
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// On a window too small: the notice's words on the first rows, in the
// terminal's own colours, and nothing else.
void checkNotice(const FakeTerminal& t) {
  std::string words;
  for (int row = 1; row <= t.rows; ++row) {
    const std::string text = rowText(t, row);
    check(text.empty() || text.front() != ' ');
    if (!text.empty()) words += (words.empty() ? "" : " ") + text;
  }
  check(words.empty() || words == "Finestra troppo piccola: servono almeno 80 colonne e 24 righe." ||
        words == "Servono 80x24" || words == "80x24");
  check(!words.empty() || t.cols < 5);
  for (const giro::test::TermCell& cell : t.cells) check(!cell.fg && !cell.bg);
  check(!t.cursorShown);
}

void checkShowsModel(const FakeTerminal& t, const giro::Screen& s, const giro::RenderOptions& o,
                     const ShownColours& colours) {
  const int rows = std::min(t.rows, giro::kRows);
  for (int r = 1; r <= t.rows; ++r)
    for (int c = 1; c <= t.cols; ++c) {
      const giro::test::TermCell& shown = t.cells[static_cast<std::size_t>((r - 1) * t.cols + (c - 1))];
      if (r > rows || c > giro::kCols) {
        check(shown.glyph == U' ' && !shown.bg);
        continue;
      }
      const giro::Cell& cell = s.at(r, c);
      check(shown.glyph == glyphFor(cell.ch, o));
      check(shown.bg == colours.bg[s.palette[cell.bg & 15]]);
      if (giro::showsInk(shown.glyph)) check(shown.fg == colours.fg[s.palette[cell.fg & 15]]);
    }
  check(t.cursorShown == s.cursorVisible);
  if (s.cursorVisible) check(t.row == std::min(s.row, rows) && t.col == std::min(s.col, giro::kCols));
}

void change(Input& in, giro::Screen& s, std::uint8_t what) {
  switch (what % 7) {
    case 0: {  // one cell
      const int i = (in.next() * 256 + in.next()) % (giro::kRows * giro::kCols);
      s.cells[i] = {in.next(), static_cast<std::uint8_t>(in.next() % 16),
                    static_cast<std::uint8_t>(in.next() % 8)};
      break;
    }
    case 1: {  // a run of one cell, often a blank, as text and clearing make
      const int from = (in.next() * 256 + in.next()) % (giro::kRows * giro::kCols);
      const int length = 1 + in.next() % 200;
      const std::uint8_t b = in.next();
      const giro::Cell cell{b < 128 ? std::uint8_t{' '} : b, static_cast<std::uint8_t>(in.next() % 16),
                            static_cast<std::uint8_t>(in.next() % 8)};
      std::fill(s.cells.begin() + from, s.cells.begin() + std::min(from + length, giro::kRows * giro::kCols),
                cell);
      break;
    }
    case 2:  // a palette entry
      s.palette[in.next() % 16] = static_cast<std::uint8_t>(in.next() % 64);
      break;
    case 3:  // the cursor
      s.cursorVisible = (in.next() & 1) != 0;
      s.row = 1 + in.next() % giro::kRows;
      s.col = 1 + in.next() % (giro::kCols + 1);
      break;
    case 4: {  // the screen cleared
      const giro::Cell blank{' ', static_cast<std::uint8_t>(in.next() % 16),
                             static_cast<std::uint8_t>(in.next() % 8)};
      s.cells.fill(blank);
      break;
    }
    case 5: {  // text in changing colours, as the sweeps write it
      const int from = (in.next() * 256 + in.next()) % (giro::kRows * giro::kCols);
      const int length = std::min<int>(1 + in.next() % 100, giro::kRows * giro::kCols - from);
      const std::uint8_t step = in.next();
      for (int k = 0; k < length; ++k)
        s.cells[from + k] = {static_cast<std::uint8_t>('a' + (k * step) % 26),
                             static_cast<std::uint8_t>(2 + (k * (step | 1)) % 14), 0};
      break;
    }
    case 6: {  // a few cells near one another, as a typed letter or a colour sweep changes them
      const int from = (in.next() * 256 + in.next()) % (giro::kRows * giro::kCols);
      const std::uint8_t count = 1 + in.next() % 4, fg = in.next() % 16;
      for (int k = 0; k < count; ++k) {
        const int i = std::min(from + in.next() % 8, giro::kRows * giro::kCols - 1);
        s.cells[i] = {static_cast<std::uint8_t>('A' + in.next() % 26),
                      static_cast<std::uint8_t>((fg + k) % 16), s.cells[i].bg};
      }
      break;
    }
  }
}

}  // namespace

constexpr int kSteps = 32;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  giro::RenderOptions options = optionsFrom(in.next());
  Size window = sizeFrom(in);
  giro::Renderer renderer;
  renderer.options = options;
  resizeRenderer(renderer, window.rows, window.cols);
  FakeTerminal term = garbageTerminal(window, options, in.next());
  ShownColours colours = shownColours(options);
  giro::Screen screen;
  screen.palette[0] = 1;
  const auto renderAndCheck = [&] {
    std::string out;
    render(renderer, screen, out);
    giro::test::feed(term, out);
    check(term.faults.empty());
    if (window.rows < giro::kMinTermRows || window.cols < giro::kMinTermCols)
      checkNotice(term);
    else
      checkShowsModel(term, screen, options, colours);
  };
  renderAndCheck();
  for (int step = 0; step < kSteps; ++step) {
    const std::uint8_t what = in.next();
    if (what >= 248) {  // the window changes size, or the terminal type
      if (what & 1) {
        options = optionsFrom(in.next());
        colours = shownColours(options);
      }
      window = sizeFrom(in);
      renderer.options = options;
      resizeRenderer(renderer, window.rows, window.cols);
      term = garbageTerminal(window, options, in.next());
    } else if (what >= 240) {  // the terminal's contents are lost
      invalidateRenderer(renderer);
      term = garbageTerminal(window, options, in.next());
    } else {
      change(in, screen, what);
    }
    if (what >= 240 || (what & 8) != 0) renderAndCheck();
  }
  renderAndCheck();

  // The last screen: the standard palette in the terminal's own colours.
  screen.palette = giro::kStandardPalette;
  screen.cursorVisible = true;
  std::string out;
  renderFinal(renderer, screen, out);
  giro::test::feed(term, out);
  check(term.faults.empty());
  check(term.cursorShown && !term.fg && !term.bg);
  if (window.rows >= giro::kMinTermRows && window.cols >= giro::kMinTermCols) {
    giro::Renderer fresh;
    fresh.options = options;
    resizeRenderer(fresh, window.rows, window.cols);
    std::string whole;
    renderFinal(fresh, screen, whole);
    FakeTerminal afresh(window.rows, window.cols);
    afresh.backgroundErase = options.backgroundErase;
    afresh.consoleRule = options.depth == giro::ColourDepth::LinuxConsole;
    giro::test::feed(afresh, whole);
    check(afresh.faults.empty());
    check(giro::test::firstDifference(term, afresh).empty());
    check(term.row == afresh.row && term.col == afresh.col);
  }
  return 0;
}
