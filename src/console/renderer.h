#pragma once
// Brings a real terminal to the picture of the screen model. The renderer
// remembers what the terminal shows, so that each render sends only the
// differences; its output is plain bytes for the caller to write at once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/colour.h"
#include "console/screen.h"

namespace giro {

struct RenderOptions {
  ColourDepth depth = ColourDepth::TrueColour;
  bool utf8 = true;  // false: glyphs go as printable ASCII stand-ins
};

// A cell as the terminal shows it: colours by display colour, not by number,
// so that a palette change shows up as a difference.
struct ShownCell {
  std::uint8_t ch = ' ';
  Rgb fg{0, 0, 0};
  Rgb bg{0, 0, 0};
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

struct Renderer {
  RenderOptions options;
  int termRows = kRows, termCols = kCols;  // the terminal's size
  bool wholeUnknown = true;                // the next render redraws in full
  std::array<ShownCell, kRows * kCols> shown{};
  std::optional<Rgb> penFg, penBg;   // none: the default colours or unknown
  int cursorRow = 0, cursorCol = 0;  // where the terminal cursor stands; 0: unknown
  std::optional<bool> cursorShown;   // none: unknown
  bool noticeUp = false;             // the terminal shows the small-window notice
};

// The smallest terminal that can show the screen: row 25 may be left out.
inline constexpr int kMinTermRows = kTextAreaRows;
inline constexpr int kMinTermCols = kCols;

void resizeRenderer(Renderer& r, int rows, int cols);
// For when the terminal's contents can no longer be trusted (e.g. after the
// program was stopped and continued).
void invalidateRenderer(Renderer& r);
// Appends the bytes that bring the terminal to s; none when nothing changed.
void render(Renderer& r, const Screen& s, std::string& out);
// The last render: then the default colours, the cursor where the model has
// it, shown. The caller puts the standard palette back into the model first.
void renderFinal(Renderer& r, const Screen& s, std::string& out);

}  // namespace giro
