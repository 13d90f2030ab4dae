/*
 * Draws the title frame character by character in a diagonal run of colours, writes the prompt
 * above it and waits for a key. The result steers the program's loop: false, on ESC, ends it;
 * true, after a beep, starts a consultation.
 */
#include <array>
#include <string_view>

#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen_ops.h"
#include "consultation/consultation.h"
#include "consultation/layout.h"

namespace giro {

namespace {

constexpr std::array<std::string_view, 7> kTitleFrame = {
    "***********************",  //
    "*                     *",  //
    "*  I L   D O T T O R  *",  //
    "*                     *",  //
    "* G I R O S C O P I O *",  //
    "*                     *",  //
    "***********************",
};

// The diagonal sweep: rising to 15 along i + j, falling beyond, never below 2.
int frameColour(int i, int j) {
  // Here i + j runs from 1 to 29: 15 and 16 both give 15, 29 gives 2, and only the top left
  // corner, at 1, needs the lower limit.
  int v = i + j;
  if (v > 15) v = 31 - v;
  return v < 2 ? 2 : v;
}

}  // namespace

bool showTitle(Console& con) {
  clearScreen(con);
  for (int i = 0; i < static_cast<int>(kTitleFrame.size()); ++i) {
    for (int j = 1; j <= static_cast<int>(kTitleFrame[i].size()); ++j) {
      moveTo(con, kTitleFrameRow + i, kTitleFrameColumn + j);
      setColor(con, frameColour(i, j));
      printLine(con, kTitleFrame[i].substr(j - 1, 1));
    }
  }
  moveTo(con, kTitlePromptRow, 1);
  setColor(con, 5);
  printLine(con, "  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.");

  if (waitKey(con) == charKey(kEsc)) return false;
  beep(con);
  return true;
}

}  // namespace giro
