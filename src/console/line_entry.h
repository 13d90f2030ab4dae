#pragma once
// The line editor: a prompt, then one edited line, echoed through the
// screen's writing rules. Lines that do not convert get "Redo from start".

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/line_editor.h"

namespace giro {

std::string inputLine(Console& con, std::string_view prompt);
double inputNumber(Console& con, std::string_view prompt);

}  // namespace giro
