#pragma once
// The pen: the colours a terminal writes characters and erases cells with,
// as pen colours (a display code, the terminal's own, or one of its theme's
// 16; see colour.h).

#include <cstdint>

#include "console/colour.h"

namespace giro {

struct Pen {
  std::uint8_t fg = kOwnColour;
  std::uint8_t bg = kOwnColour;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// A cell as the terminal shows it: its byte and the pen it was written or
// erased with, so that a palette change shows up as a difference.
struct ShownCell {
  std::uint8_t ch = ' ';
  Pen pen;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

}  // namespace giro
