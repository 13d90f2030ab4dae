#pragma once
// What the program changes in the console, and how it goes back: the input
// and output modes, the code pages, the cursor, the colour table and the
// timer's period. Kept where the console's control handler and the crash
// filter reach it, so every way out puts it back, once.

#include <windows.h>

namespace giro {

struct ConsoleBefore {
  HANDLE in = nullptr, out = nullptr;
  DWORD inMode = 0, outMode = 0;
  UINT inCodePage = 0, outCodePage = 0;
  CONSOLE_CURSOR_INFO cursor{};
  CONSOLE_SCREEN_BUFFER_INFOEX screen{};  // the colour table and default attribute
  bool colourTableRead = false;
};

// Takes the console: notes what it was, then sets the modes, the code page
// and the standard colour table, and arms the ways back. False when the
// handles are no console.
bool takeConsole(HANDLE in, HANDLE out);
// What the console was before the program (valid once taken).
const ConsoleBefore& consoleBefore();
// The colour table and the modes back as they were; again it does nothing.
// Safe from the control handler's thread and from the crash filter.
void giveConsoleBack();

// How many Ctrl+Break and Ctrl+C events came since the last call, and the
// event the control handler sets for each, for the waits to end at.
long takeBreaks();
long takeInterrupts();
HANDLE breakEvent();

}  // namespace giro
