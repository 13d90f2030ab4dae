#pragma once
// The drawing operations over the console's screen. Every one writes through
// the core rules of screen.h; a call outside the ranges is a fault of the
// caller and ends the program with "Illegal function call" (program_end.h,
// where closeConsole is too).

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace giro {

void setTextMode(Console& con);
void setPalette(Console& con, int colour, int displayCode);
void clearScreen(Console& con);
void setColor(Console& con, int colour);
void moveTo(Console& con, int row, int col);
void print(Console& con, std::string_view text);
void printLine(Console& con, std::string_view text);
void tabTo(Console& con, int column);
void printNumberUsing(Console& con, std::string_view picture, double x);
std::string formatNumber(double x);

}  // namespace giro
