/*
 * Maps display colour codes to the nearest of 16 console colours and packs a cell's two colours
 * into one attribute. Cell colours go through the palette first, and the codes found there are
 * what gets matched.
 */
#include "console/console_attributes.h"

namespace giro {

namespace {

// Display codes, compared after the palette lookup: a cell numbered 7 whose palette entry has
// changed no longer counts as light grey.
constexpr std::uint8_t kStandardBlack = 0;
constexpr std::uint8_t kStandardLightGrey = 7;

int squaredDistance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

// The console's table is in the order of the standard colour numbers.
int consoleColour(std::uint8_t code) {
  const Rgb want = displayColour(code);
  int best = 0;
  for (int n = 1; n < 16; ++n)
    if (squaredDistance(displayColour(kStandardPalette[n]), want) <
        squaredDistance(displayColour(kStandardPalette[best]), want))
      best = n;
  return best;
}

std::array<Rgb, 16> consoleColourTable() {
  std::array<Rgb, 16> table{};
  for (std::size_t n = 0; n < table.size(); ++n) table[n] = displayColour(kStandardPalette[n]);
  return table;
}

std::uint16_t consoleAttribute(const Cell& cell, const Palette& palette) {
  // The shift binds tighter than the or, so foreground 14 on background 1 gives 14 | 16 = 30.
  return static_cast<std::uint16_t>(consoleColour(palette[cell.fg & 15]) |
                                    consoleColour(palette[cell.bg & 15]) << 4);
}

std::uint16_t ownColourAttribute(const Cell& cell, const Palette& palette, std::uint16_t defaultAttribute) {
  const std::uint8_t fg = palette[cell.fg & 15], bg = palette[cell.bg & 15];
  const int fgColour = fg == kStandardLightGrey ? (defaultAttribute & 15) : consoleColour(fg);
  // Masking with 15 drops the attribute bits above the background.
  const int bgColour = bg == kStandardBlack ? (defaultAttribute >> 4 & 15) : consoleColour(bg);
  return static_cast<std::uint16_t>(fgColour | bgColour << 4);
}

}  // namespace giro
