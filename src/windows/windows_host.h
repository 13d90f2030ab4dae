#pragma once
// The host of the Windows console: draws the console's screen model as
// cells of the console's own (only the rows that changed), takes key
// records, sleeps through waits on the input and a timer, and gives the
// console back on every way out.

#include <windows.h>

#include <array>
#include <optional>

#include "console/console.h"
#include "windows/windows_clock.h"

namespace giro {

struct WindowsHost {
  HANDLE in = nullptr, out = nullptr;
  WindowsClock clock;
  std::array<CHAR_INFO, kRows * kCols> shown{};
  bool shownKnown = false;  // false: the next flush draws every row
  // Where the screen's top left cell stands in the console's buffer, and
  // the window's size; taken again when the size changes.
  SHORT originX = 0, originY = 0;
  int windowRows = 0, windowCols = 0;
  bool noticeUp = false;  // the window is too small and says so
  COORD cursorAt{-1, -1};
  std::optional<bool> cursorShown;
  bool givenBack = false;
};

// Takes the console (modes, code page, colour table, hidden cursor, the ways
// back) and connects the console model to it. False when standard input or
// output is no console.
bool openWindowsHost(WindowsHost& host, Console& con);

}  // namespace giro
