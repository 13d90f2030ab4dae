#include "windows/windows_host.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "console/console_attributes.h"
#include "console/console_keys.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "console/renderer.h"
#include "console/small_window_notice.h"
#include "windows/way_back.h"

namespace giro {

namespace {

// Which colours the cells go in: the standard table in play, or the
// console's own for the last screen.
enum class Colours { InPlay, Own };

// Takes the window's size; a new size draws everything anew from the
// window's top left corner.
void readWindow(WindowsHost& h) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(h.out, &info)) return;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int cols = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows == h.windowRows && cols == h.windowCols) return;
  h.windowRows = rows;
  h.windowCols = cols;
  h.originX = info.srWindow.Left;
  h.originY = info.srWindow.Top;
  h.shownKnown = false;
  h.noticeUp = false;
  h.cursorAt = COORD{-1, -1};
}

bool tooSmall(const WindowsHost& h) { return h.windowRows < kMinTermRows || h.windowCols < kMinTermCols; }

void showCursor(WindowsHost& h, bool visible) {
  if (h.cursorShown == visible) return;
  CONSOLE_CURSOR_INFO info = consoleBefore().cursor;
  if (info.dwSize == 0) info.dwSize = 25;
  info.bVisible = visible ? TRUE : FALSE;
  SetConsoleCursorInfo(h.out, &info);
  h.cursorShown = visible;
}

// The whole window blank in the console's own default colours, as it is
// beyond the screen where the window is larger.
void clearWindow(WindowsHost& h) {
  const WORD attribute = consoleBefore().screen.wAttributes;
  for (int row = 0; row < h.windowRows; ++row) {
    DWORD done = 0;
    const COORD at{h.originX, static_cast<SHORT>(h.originY + row)};
    FillConsoleOutputCharacterW(h.out, L' ', static_cast<DWORD>(h.windowCols), at, &done);
    FillConsoleOutputAttribute(h.out, attribute, static_cast<DWORD>(h.windowCols), at, &done);
  }
}

// The notice, alone on the window.
void showNotice(WindowsHost& h) {
  showCursor(h, false);
  clearWindow(h);
  // The notice's rows are plain ASCII, broken between words to fit.
  SHORT row = h.originY;
  for (const std::string& line : smallWindowNotice(h.windowCols, h.windowRows)) {
    const std::wstring notice(line.begin(), line.end());
    DWORD written = 0;
    WriteConsoleOutputCharacterW(h.out, notice.data(), static_cast<DWORD>(notice.size()),
                                 COORD{h.originX, row++}, &written);
  }
  h.noticeUp = true;
  h.shownKnown = false;
}

CHAR_INFO cellInfo(const Cell& cell, const Palette& palette, Colours colours) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(cp437Glyph(cell.ch));
  info.Attributes = colours == Colours::InPlay
                        ? consoleAttribute(cell, palette)
                        : ownColourAttribute(cell, palette, consoleBefore().screen.wAttributes);
  return info;
}

bool sameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

// Rows first..last (0-based) as one rectangle of cells.
void writeRows(WindowsHost& h, int first, int last) {
  SMALL_RECT region{h.originX, static_cast<SHORT>(h.originY + first),
                    static_cast<SHORT>(h.originX + kCols - 1), static_cast<SHORT>(h.originY + last)};
  WriteConsoleOutputW(h.out, h.shown.data() + first * kCols,
                      COORD{kCols, static_cast<SHORT>(last - first + 1)}, COORD{0, 0}, &region);
}

void flush(WindowsHost& h, const Console& con, Colours colours = Colours::InPlay) {
  readWindow(h);
  if (tooSmall(h) && colours == Colours::InPlay) {
    if (!h.noticeUp) showNotice(h);
    return;
  }
  const Screen& s = con.screen;
  const int rows = std::min(kRows, h.windowRows);
  if (!h.shownKnown && (h.windowRows > kRows || h.windowCols > kCols)) clearWindow(h);
  int runStart = -1;
  for (int row = 0; row < rows; ++row) {
    bool changed = !h.shownKnown;
    for (int col = 0; col < kCols; ++col) {
      const std::size_t i = static_cast<std::size_t>(row * kCols + col);
      const CHAR_INFO now = cellInfo(s.cells[i], s.palette, colours);
      if (sameCell(now, h.shown[i])) continue;
      h.shown[i] = now;
      changed = true;
    }
    if (changed && runStart < 0) runStart = row;
    if (!changed && runStart >= 0) {
      writeRows(h, runStart, row - 1);
      runStart = -1;
    }
  }
  if (runStart >= 0) writeRows(h, runStart, rows - 1);
  h.shownKnown = true;

  // Column 81, a pending wrap, shows the cursor on the row's last cell.
  const COORD at{static_cast<SHORT>(h.originX + std::min(s.col, kCols) - 1),
                 static_cast<SHORT>(h.originY + std::min(s.row, rows) - 1)};
  if (s.cursorVisible && (at.X != h.cursorAt.X || at.Y != h.cursorAt.Y)) {
    SetConsoleCursorPosition(h.out, at);
    h.cursorAt = at;
  }
  showCursor(h, s.cursorVisible);
}

void takeInput(WindowsHost& h, Console& con) {
  DWORD waiting = 0;
  while (GetNumberOfConsoleInputEvents(h.in, &waiting) && waiting > 0) {
    std::array<INPUT_RECORD, 64> records;
    DWORD got = 0;
    if (!ReadConsoleInputW(h.in, records.data(), static_cast<DWORD>(records.size()), &got) || got == 0) break;
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) h.windowRows = h.windowCols = 0;
      if (r.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
      const std::string key =
          consoleKeyText(ConsoleKeyRecord{k.bKeyDown != 0, k.wVirtualKeyCode, k.wVirtualScanCode,
                                          static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
      if (key.empty()) continue;
      for (WORD n = 0; n < std::max<WORD>(k.wRepeatCount, 1); ++n) typeKey(con, key);
    }
  }
  for (long n = takeBreaks(); n > 0; --n) typeKey(con, breakKey());
  for (long n = takeInterrupts(); n > 0; --n) typeKey(con, charKey(kCtrlC));
}

// A wait of no time shows nothing, as on the terminal: the screen goes out
// at the next wait that takes time.
int waitOnConsole(WindowsHost& h, Console& con, Wait w) {
  if (w.milliseconds != 0) flush(h, con);
  const std::int64_t start = nowMicroseconds(h.clock);
  const std::int64_t end = start + std::int64_t{w.milliseconds} * 1000;
  for (;;) {
    takeInput(h, con);
    if (h.windowRows == 0 && w.milliseconds != 0) flush(h, con);  // the window's size changed
    if (w.untilKey && !con.typeAhead.empty()) break;
    const std::int64_t now = nowMicroseconds(h.clock);
    if (w.milliseconds >= 0 && now >= end) break;
    HANDLE handles[3] = {h.in, breakEvent(), h.clock.timer};
    DWORD count = 2;
    if (w.milliseconds >= 0) {
      armClock(h.clock, end - now);
      count = 3;
    }
    WaitForMultipleObjects(count, handles, FALSE, INFINITE);
  }
  return static_cast<int>((nowMicroseconds(h.clock) - start) / 1000);
}

// The last screen in the console's own colours, the cursor shown where the
// model has it, and everything else as it was.
void giveBack(WindowsHost& h, Console& con) {
  if (h.givenBack) return;
  h.givenBack = true;
  giveConsoleBack();
  h.shownKnown = false;
  h.cursorShown.reset();
  h.cursorAt = COORD{-1, -1};
  con.screen.cursorVisible = true;
  flush(h, con, Colours::Own);
  closeClock(h.clock);
}

}  // namespace

bool openWindowsHost(WindowsHost& h, Console& con) {
  h.in = GetStdHandle(STD_INPUT_HANDLE);
  h.out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!takeConsole(h.in, h.out)) return false;
  if (!openClock(h.clock)) {
    giveConsoleBack();
    return false;
  }
  h.cursorShown = false;
  readWindow(h);

  con.host.wait = [&h](Console& c, Wait w) { return waitOnConsole(h, c, w); };
  con.host.bell = [&h](Console& c) {
    flush(h, c);
    DWORD written = 0;
    WriteConsoleW(h.out, L"\a", 1, &written, nullptr);
  };
  con.host.close = [&h](Console& c) { giveBack(h, c); };
  con.host.exit = [&h](Console& c, int status) {
    giveBack(h, c);
    std::exit(status);
  };
  return true;
}

}  // namespace giro
