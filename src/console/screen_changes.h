#pragma once
// What changed: a row of the screen as the terminal is to show it, beside
// what it shows, and the runs of cells that differ, found once.

#include <array>
#include <cstdint>

#include "console/pen.h"
#include "console/screen.h"

namespace giro {

// Whether each byte's glyph, as sent, shows ink.
using InkTable = std::array<bool, 256>;

// Two cells look alike where their bytes and backgrounds agree and, for a
// glyph with ink, their foregrounds too.
bool looksAlike(const ShownCell& a, const ShownCell& b, const InkTable& ink);

// Cells from column index `from` up to, not including, `to`.
struct CellRun {
  int from = 0, to = 0;
};

struct RowChanges {
  std::array<ShownCell, kCols> wanted;
  std::array<bool, kCols> changed{};
  std::array<CellRun, kCols / 2> runs;  // changed cells, left to right; runs are apart
  int runCount = 0;
  int changedCount = 0;
};

// Marks the cells of `wanted` that the row `shown` does not show so, and
// their runs.
void findChanges(const ShownCell* shown, const InkTable& ink, RowChanges& row);

}  // namespace giro
