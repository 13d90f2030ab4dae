/*
 * Compares a row cell by cell with what the terminal shows and gathers the differing cells into
 * runs.
 */
#include "console/screen_changes.h"

namespace giro {

bool looksAlike(const ShownCell& a, const ShownCell& b, const InkTable& ink) {
  return a.ch == b.ch && a.pen.bg == b.pen.bg && (a.pen.fg == b.pen.fg || !ink[a.ch]);
}

void findChanges(const ShownCell* shown, const InkTable& ink, RowChanges& row) {
  row.runCount = row.changedCount = 0;
  for (int c = 0; c < kCols; ++c) {
    row.changed[c] = !looksAlike(shown[c], row.wanted[c], ink);
    if (!row.changed[c]) continue;
    ++row.changedCount;
    // A changed cell that touches the last run extends it: changes at 3, 4 and 6 give {3, 5} and
    // {6, 7}.
    if (row.runCount > 0 && row.runs[row.runCount - 1].to == c)
      ++row.runs[row.runCount - 1].to;
    else
      row.runs[row.runCount++] = {c, c + 1};
  }
}

}  // namespace giro
