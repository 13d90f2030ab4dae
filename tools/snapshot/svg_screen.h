#pragma once
// A screen of the model drawn as an SVG picture: 80 by 25 cells of a
// monospace font, each glyph and colour as the display would show it.

#include <string>

#include "console/screen.h"

namespace giro::snapshot {

inline constexpr int kCellWidth = 10;
inline constexpr int kCellHeight = 20;
inline constexpr int kFontSize = 16;

std::string svgOf(const Screen& screen);

}  // namespace giro::snapshot
