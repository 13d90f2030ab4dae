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
#include "console/screen.h"

namespace giro {

struct RenderOptions {
  ColourDepth depth = ColourDepth::TrueColour;
  bool utf8 = true;              // false: glyphs go as printable ASCII stand-ins
  bool consoleFont = false;      // the Linux console: glyphs its fonts lack go as stand-ins
  bool backgroundErase = false;  // erased cells take the current background (bce)
  bool eraseCharacters = false;  // a count of cells can be erased in place (ECH)
  friend bool operator==(const RenderOptions&, const RenderOptions&) = default;
};

// A cell as the terminal shows it: colours by display code (or kOwnColour),
// not by number, so that a palette change shows up as a difference.
struct ShownCell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = kOwnColour;
  std::uint8_t bg = kOwnColour;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// What goes out for each byte's glyph, worked out once for the options.
struct GlyphTable {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

inline constexpr int kPenUnknown = -1;

// What the terminal's save slot (ESC 7) holds: a place and the pen at the
// time; row 0: not known.
struct SavedCursor {
  int row = 0, col = 0;
  int penFg = kPenUnknown, penBg = kPenUnknown;
};

struct Renderer {
  RenderOptions options;
  int termRows = kRows, termCols = kCols;  // the terminal's size
  bool wholeUnknown = true;                // the next render redraws in full
  std::array<ShownCell, kRows * kCols> shown{};
  int penFg = kPenUnknown, penBg = kPenUnknown;  // a pen colour, or unknown
  // After a restore (ESC 8) a colour is the saved one or the one before:
  // the next SGR says it again, though it needs no reset.
  bool fgInDoubt = false, bgInDoubt = false;
  SavedCursor saved;
  int cursorRow = 0, cursorCol = 0;  // where the terminal cursor stands; 0: unknown
  std::optional<bool> cursorShown;   // none: unknown
  bool noticeUp = false;             // the terminal shows the small-window notice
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
// What a smaller window shows instead, from its top left corner.
inline constexpr std::string_view kSmallWindowNotice =
    "Finestra troppo piccola: servono almeno 80 colonne e 24 righe.";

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
