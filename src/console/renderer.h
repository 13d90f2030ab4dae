#pragma once
// Brings a real terminal to the picture of the screen model. The renderer
// remembers what the terminal shows, so that each render sends only the
// differences; its output is plain bytes for the caller to write at once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/colour.h"
#include "console/pen.h"
#include "console/screen.h"
#include "console/screen_changes.h"
#include "console/terminal_output.h"

namespace giro {

struct RenderOptions {
  ColourDepth depth = ColourDepth::TrueColour;
  bool utf8 = true;              // false: glyphs go as printable ASCII stand-ins
  bool consoleFont = false;      // the Linux console: glyphs its fonts lack go as stand-ins
  bool backgroundErase = false;  // erased cells take the current background (bce)
  bool eraseCharacters = false;  // a count of cells can be erased in place (ECH)
  friend bool operator==(const RenderOptions&, const RenderOptions&) = default;
};

// What goes out for each byte's glyph, worked out once for the options.
struct GlyphTable {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
  InkTable ink{};
};

// What the terminal shows, and where its cursor and pen stand.
struct TerminalState {
  std::array<ShownCell, kRows * kCols> cells{};
  Cursor cursor;
  std::optional<Pen> pen;           // none: not known
  std::optional<bool> cursorShown;  // none: not known
};

struct Renderer {
  RenderOptions options;
  int termRows = kRows, termCols = kCols;  // the terminal's size
  bool wholeUnknown = true;                // the next render redraws in full
  TerminalState terminal;
  bool noticeUp = false;  // the terminal shows the small-window notice
  // The last screen: the standard black background and light grey text go
  // as the terminal's default colours, the other standard colours as the 16
  // of its palette, so that the theme's light or dark suits them all.
  bool ownColours = false;

  // The model as last drawn, so that rows it still holds need no diff.
  std::array<Cell, kRows * kCols> drawn{};
  Palette drawnPalette{};
  bool drawnOwnColours = false;
  bool drawnKnown = false;

  // Worked out for `preparedFor`.
  std::optional<RenderOptions> preparedFor;
  PenTable pens;
  GlyphTable glyphs;
};

// The smallest terminal that can show the screen: row 25 may be left out.
inline constexpr int kMinTermRows = kTextAreaRows;
inline constexpr int kMinTermCols = kCols;

void resizeRenderer(Renderer& r, int rows, int cols);
// For when the terminal's contents can no longer be trusted (e.g. after the
// program was stopped and continued).
void invalidateRenderer(Renderer& r);
// Appends the bytes that bring the terminal to s; none when nothing changed.
// Cells go row by row, left to right, in reading order.
void render(Renderer& r, const Screen& s, std::string& out);
// The last render: the standard colours as the terminal's own (black and
// light grey its defaults, the rest its 16), then the default colours, the
// cursor where the model has it, shown. The caller puts the standard palette
// back into the model first.
void renderFinal(Renderer& r, const Screen& s, std::string& out);

}  // namespace giro
