// Il Dottor Giroscopio: the program's entry. It answers --help and
// --version without a terminal; otherwise it checks that it runs in a real
// terminal, takes it, and plays consultations until ESC on the title.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/command_line.h"
#include "consultation/consultation.h"
#include "terminal/start_up_environment.h"
#include "terminal/terminal_host.h"

namespace {

constexpr const char* kUsage =
    "Usage: giroscopio [--help | --version]\n"
    "Il Dottor Giroscopio, a joke doctor for the colour text terminal, in Italian.\n"
    "Run it in a terminal of at least 80 columns and 24 rows; ESC on the title\n"
    "screen ends it. Any other argument is ignored.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and the licence and exit\n"
    "\n"
    "How to play, the keys and the exit status: giroscopio(6).\n";

}  // namespace

int main(int argc, char** argv) {
  if (const giro::Asked asked = giro::askedFor(argc, argv); asked != giro::Asked::Play) {
    const std::string answer = asked == giro::Asked::Help ? kUsage : giro::versionText(GIROSCOPIO_VERSION);
    return std::fputs(answer.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
  }
  const giro::StartUpTerminal terminal = giro::startUpTerminal(giro::readStartUpVariables());
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("giroscopio: needs a terminal on standard input and output\n", stderr);
    return 1;
  }
  if (!terminal.playable) {
    std::fputs("giroscopio: needs a terminal with cursor addressing and colours (TERM is unset or dumb)\n",
               stderr);
    return 1;
  }

  // Off the stack, which may be small: the screen and its copies take tens
  // of kilobytes, and the handler of a fault needs room too.
  const auto con = std::make_unique<giro::Console>();
  const auto host = std::make_unique<giro::TerminalHost>();
  if (!giro::openTerminalHost(*host, *con, terminal.type)) {
    std::fputs("giroscopio: cannot set up the terminal\n", stderr);
    return 1;
  }
  return giro::runProgram(*con, giro::timeOfDay());
}
