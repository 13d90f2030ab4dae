// Runs a program in this console and notes the console's state before it
// starts and after it ends: the input and output modes, the code pages,
// the cursor and the colour table. The tests compare the two lines.
//
//   console_state.exe NOTES PROGRAM [ARGUMENT...]
//
// Its exit status is the program's.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string state() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD inMode = 0, outMode = 0;
  GetConsoleMode(in, &inMode);
  GetConsoleMode(out, &outMode);
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(out, &cursor);
  CONSOLE_SCREEN_BUFFER_INFOEX screen{};
  screen.cbSize = sizeof screen;
  GetConsoleScreenBufferInfoEx(out, &screen);
  char line[512];
  int n = std::snprintf(line, sizeof line, "in %lx out %lx cp %u/%u cursor %d/%lu colours", inMode, outMode,
                        GetConsoleCP(), GetConsoleOutputCP(), cursor.bVisible ? 1 : 0, cursor.dwSize);
  for (COLORREF c : screen.ColorTable) n += std::snprintf(line + n, sizeof line - n, " %06lx", c);
  return line;
}

// Ctrl+C is the program's key; the interrupt wine passes on beside it is
// not for this helper.
BOOL WINAPI keepOnInterrupt(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: console_state NOTES PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  std::string command;
  for (int i = 2; i < argc; ++i) command += std::string(i > 2 ? " \"" : "\"") + argv[i] + "\"";
  SetConsoleCtrlHandler(keepOnInterrupt, TRUE);
  const std::string before = state();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "console_state: cannot start %s\n", command.c_str());
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  const std::string after = state();
  if (FILE* notes = std::fopen(argv[1], "w")) {
    std::fprintf(notes, "before %s\nafter %s\n", before.c_str(), after.c_str());
    std::fclose(notes);
  }
  return static_cast<int>(status);
}
