#pragma once
// The ways the program ends: its normal end, and the stop at a call outside
// the ranges of the drawing operations. Nothing here returns but
// closeConsole.

#include <string_view>

#include "console/console.h"

namespace giro {

// At program end: the standard palette back and the cursor shown; the screen
// stays as it is.
void closeConsole(Console& con);
// Ends the program as at its normal end, with the status.
[[noreturn]] void endProgram(Console& con, int status);
// "Hit any key to return to system" on a line of its own, then a key, then
// the end with the status.
[[noreturn]] void endAfterKey(Console& con, int status);
// "Illegal function call in <where>" at the cursor, then a key, then the end.
[[noreturn]] void illegalFunctionCall(Console& con, std::string_view where);

}  // namespace giro
