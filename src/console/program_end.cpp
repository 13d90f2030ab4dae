#include "console/program_end.h"

#include <cstdlib>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"

namespace giro {

void closeConsole(Console& con) {
  con.screen.palette = kStandardPalette;
  con.screen.cursorVisible = true;
  con.host.close(con);
}

void endProgram(Console& con, int status) {
  closeConsole(con);
  con.host.exit(con, status);
  // A host whose exit returns has broken its contract; there is no program
  // left to go back to.
  std::abort();
}

void endAfterKey(Console& con, int status) {
  writeText(con.screen, "Hit any key to return to system");
  lineEnd(con.screen);
  emptyKeyboard(con);
  waitKey(con);
  endProgram(con, status);
}

void illegalFunctionCall(Console& con, std::string_view where) {
  writeText(con.screen, "Illegal function call in " + std::string(where));
  lineEnd(con.screen);
  endAfterKey(con, 1);
}

}  // namespace giro
