#include "windows/way_back.h"

#include <csignal>
#include <cstdlib>

#include "console/console_attributes.h"

namespace giro {

namespace {

// The only state a handler must reach.
ConsoleBefore gBefore;
volatile LONG gTaken = 0;
volatile LONG gGivenBack = 0;
volatile LONG gBreaks = 0;
volatile LONG gInterrupts = 0;
HANDLE gBreakEvent = nullptr;

// Closing the window, logging off and shutting down end the program: the
// console goes back first. The status is Windows' own for a program ended
// from its console.
constexpr UINT kEndedByConsole = 0xC000013AU;

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
      InterlockedIncrement(&gBreaks);
      SetEvent(gBreakEvent);
      return TRUE;
    case CTRL_C_EVENT:
      // Windows sends Ctrl+C as a key record, the input being unprocessed;
      // wine's console in a terminal sends it as this event instead.
      InterlockedIncrement(&gInterrupts);
      SetEvent(gBreakEvent);
      return TRUE;
    default:
      giveConsoleBack();
      ExitProcess(kEndedByConsole);
  }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
  giveConsoleBack();
  return EXCEPTION_CONTINUE_SEARCH;
}

void onAbort(int) {
  giveConsoleBack();
  std::_Exit(3);
}

COLORREF colourRef(Rgb c) { return RGB(c.r, c.g, c.b); }

}  // namespace

bool takeConsole(HANDLE in, HANDLE out) {
  ConsoleBefore& b = gBefore;
  b.in = in;
  b.out = out;
  if (!GetConsoleMode(in, &b.inMode) || !GetConsoleMode(out, &b.outMode)) return false;
  if (!GetConsoleCursorInfo(out, &b.cursor)) return false;
  b.inCodePage = GetConsoleCP();
  b.outCodePage = GetConsoleOutputCP();
  b.screen.cbSize = sizeof b.screen;
  b.colourTableRead = GetConsoleScreenBufferInfoEx(out, &b.screen) != 0;
  gBreakEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  InterlockedExchange(&gTaken, 1);

  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  SetUnhandledExceptionFilter(onCrash);
  std::signal(SIGABRT, onAbort);

  // Keys as records, Ctrl+C among them; size changes as events; no quick
  // edit, whose selection would stop the program.
  SetConsoleMode(in, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  SetConsoleMode(out, ENABLE_PROCESSED_OUTPUT);
  // Glyphs by the program's own code page where the font is a raster one.
  SetConsoleCP(437);
  SetConsoleOutputCP(437);
  if (b.colourTableRead) {
    CONSOLE_SCREEN_BUFFER_INFOEX standard = b.screen;
    const std::array<Rgb, 16> table = consoleColourTable();
    for (std::size_t n = 0; n < table.size(); ++n) standard.ColorTable[n] = colourRef(table[n]);
    // The call takes the window's size exclusive of its last row and column.
    ++standard.srWindow.Right;
    ++standard.srWindow.Bottom;
    SetConsoleScreenBufferInfoEx(out, &standard);
  }
  CONSOLE_CURSOR_INFO hidden = b.cursor;
  hidden.bVisible = FALSE;
  SetConsoleCursorInfo(out, &hidden);
  return true;
}

const ConsoleBefore& consoleBefore() { return gBefore; }

void giveConsoleBack() {
  if (gTaken == 0 || InterlockedExchange(&gGivenBack, 1) != 0) return;
  const ConsoleBefore& b = gBefore;
  if (b.colourTableRead) {
    CONSOLE_SCREEN_BUFFER_INFOEX now{};
    now.cbSize = sizeof now;
    if (GetConsoleScreenBufferInfoEx(b.out, &now)) {
      for (int n = 0; n < 16; ++n) now.ColorTable[n] = b.screen.ColorTable[n];
      ++now.srWindow.Right;
      ++now.srWindow.Bottom;
      SetConsoleScreenBufferInfoEx(b.out, &now);
    }
  }
  SetConsoleCursorInfo(b.out, &b.cursor);
  SetConsoleCP(b.inCodePage);
  SetConsoleOutputCP(b.outCodePage);
  SetConsoleMode(b.in, b.inMode);
  SetConsoleMode(b.out, b.outMode);
}

long takeBreaks() { return InterlockedExchange(&gBreaks, 0); }
long takeInterrupts() { return InterlockedExchange(&gInterrupts, 0); }

HANDLE breakEvent() { return gBreakEvent; }

}  // namespace giro
