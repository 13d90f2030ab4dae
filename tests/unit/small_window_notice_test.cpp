#include "console/small_window_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace giro {
namespace {

// The notice at every kind of width: whole on one row where it fits, in two
// even rows where they fit, else the size it asks for; never a word cut.
TEST(SmallWindowNotice, FitsTheWindowWithWholeWords) {
  struct Case {
    int cols, rows;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {80, 23, {"Finestra troppo piccola: servono almeno 80 colonne e 24 righe."}},
      {79, 25, {"Finestra troppo piccola: servono almeno 80 colonne e 24 righe."}},
      {62, 1, {"Finestra troppo piccola: servono almeno 80 colonne e 24 righe."}},
      {61, 20, {"Finestra troppo piccola: servono", "almeno 80 colonne e 24 righe."}},
      {40, 12, {"Finestra troppo piccola: servono", "almeno 80 colonne e 24 righe."}},
      {32, 2, {"Finestra troppo piccola: servono", "almeno 80 colonne e 24 righe."}},
      {61, 1, {"Servono 80x24"}},
      {31, 24, {"Servono 80x24"}},
      {13, 3, {"Servono 80x24"}},
      {12, 3, {"Servono", "80x24"}},
      {7, 2, {"Servono", "80x24"}},
      {12, 1, {"80x24"}},
      {6, 24, {"80x24"}},
      {5, 1, {"80x24"}},
      {4, 24, {}},
      {0, 0, {}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(smallWindowNotice(k.cols, k.rows), k.lines) << k.cols << "x" << k.rows;
}

}  // namespace
}  // namespace giro
