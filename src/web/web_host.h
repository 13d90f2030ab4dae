#pragma once
// The host of the page: shows the console's screen in the page's grid of
// cells, takes the page's keys, sleeps through waits without spinning, and
// rings the page's bell.

#include <array>
#include <cstdint>

#include "console/console.h"

namespace giro {

// A cell as the page shows it: the glyph and both colours resolved.
struct PageCell {
  char32_t glyph = 0;
  std::uint32_t fg = 0;  // 0xRRGGBB
  std::uint32_t bg = 0;
  friend bool operator==(const PageCell&, const PageCell&) = default;
};

struct WebHost {
  Console* con = nullptr;  // the console the page's keys go to
  std::array<PageCell, kRows * kCols> shown{};
  bool drawn = false;    // the page has had a whole screen at least once
  int cursorIndex = -1;  // the cursor's cell, row by row from 0
  bool cursorShown = false;
  // Where the page writes a key's KeyboardEvent.key and .code, in UTF-8,
  // before it hands the key over.
  std::array<char, 64> keyName{};
  std::array<char, 64> keyCode{};
};

// Connects the console to the page (both must outlive the console's use).
void openWebHost(WebHost& host, Console& con);

// The key the page has written into keyName and keyCode; true when it
// became a key text and was queued.
bool takePageKey(WebHost& host, int modifiers);

}  // namespace giro
