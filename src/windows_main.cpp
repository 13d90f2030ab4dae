// Il Dottor Giroscopio in the Windows console: the program's entry. It
// answers --help and --version without taking the console; otherwise it
// checks that it runs in a console window, takes it, and plays
// consultations until ESC on the title.

#include <windows.h>

#include <cstdio>
#include <string>

#include "console/command_line.h"
#include "consultation/consultation.h"
#include "windows/windows_host.h"

namespace {

// Seconds since midnight, to the hundredth.
double timeOfDay() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wHour * 3600 + now.wMinute * 60 + now.wSecond + (now.wMilliseconds / 10) / 100.0;
}

constexpr const char* kUsage =
    "Usage: giroscopio [--help | --version]\n"
    "Il Dottor Giroscopio, a joke doctor for the colour text console, in Italian.\n"
    "Run it in a console window (Windows Terminal or the classic console) of at\n"
    "least 80 columns and 24 rows; ESC on the title screen ends it. Any other\n"
    "argument is ignored.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and the licence and exit\n"
    "\n"
    "How to play and the keys: README.txt beside the program.\n";

bool isConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const giro::Asked asked = giro::askedFor(argc, argv); asked != giro::Asked::Play) {
    const std::string answer = asked == giro::Asked::Help ? kUsage : giro::versionText(GIROSCOPIO_VERSION);
    return std::fputs(answer.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!isConsole(STD_INPUT_HANDLE) || !isConsole(STD_OUTPUT_HANDLE)) {
    std::fputs("giroscopio: needs a console window on standard input and output\n", stderr);
    return 1;
  }
  giro::Console con;
  giro::WindowsHost host;
  if (!giro::openWindowsHost(host, con)) {
    std::fputs("giroscopio: cannot set up the console\n", stderr);
    return 1;
  }
  return giro::runProgram(con, timeOfDay());
}
