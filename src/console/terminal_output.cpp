/*
 * Builds the bytes for cursor moves, pen changes and erases, appending them to the caller's
 * string. Moves and pen changes are worked out in two forms, and the shorter is sent. Nothing is
 * remembered between calls, so the caller must say where cursor and pen stand.
 */
#include "console/terminal_output.h"

#include "console/decimal.h"

namespace giro {
namespace {

// A relative move of n cells: the control byte itself for a few, else the
// sequence with its count.
void appendRelativeMove(std::string& out, int n, char control, char final) {
  // Three LFs take 3 bytes where ESC[3B takes 4; from four cells on, the repeated byte saves
  // nothing. A control of 0 means the direction has no such byte.
  if (n <= 3 && control != 0) {
    out.append(static_cast<std::size_t>(n), control);
    return;
  }
  out += "\x1b[";
  if (n != 1) appendNumber(out, n);
  out += final;
}

void appendParameter(std::string& params, std::string_view parameter) {
  if (parameter.empty()) return;
  if (!params.empty()) params += ';';
  params += parameter;
}

// The parameters of `to` that the pen `from` does not already write with.
std::string changedParameters(const PenTable& pens, Pen from, Pen to) {
  const ColourSgr &oldFg = pens.fg[from.fg], &newFg = pens.fg[to.fg];
  const ColourSgr &oldBg = pens.bg[from.bg], &newBg = pens.bg[to.bg];
  std::string params;
  if (newFg.intensity != oldFg.intensity) appendParameter(params, newFg.intensity);
  if (newFg.colour != oldFg.colour) appendParameter(params, newFg.colour);
  if (newBg.intensity != oldBg.intensity) appendParameter(params, newBg.intensity);
  if (newBg.colour != oldBg.colour) appendParameter(params, newBg.colour);
  return params;
}

}  // namespace

void appendMove(std::string& out, Cursor from, Cursor to) {
  if (from == to) return;
  std::string absolute = "\x1b[";
  appendNumber(absolute, to.row);
  if (to.col != 1) {
    absolute += ';';
    appendNumber(absolute, to.col);
  }
  absolute += 'H';
  if (!from.known()) {
    out += absolute;
    return;
  }
  std::string relative;
  if (to.row > from.row) appendRelativeMove(relative, to.row - from.row, '\n', 'B');
  if (to.row < from.row) appendRelativeMove(relative, from.row - to.row, 0, 'A');
  if (to.col == 1 && from.col != 1)
    relative += '\r';
  else if (to.col > from.col)
    appendRelativeMove(relative, to.col - from.col, 0, 'C');
  else if (to.col < from.col)
    appendRelativeMove(relative, from.col - to.col, '\b', 'D');
  // From row 5, column 10 to row 6, column 1, LF and CR take 2 bytes against 4 for ESC[6H.
  out += relative.size() < absolute.size() ? relative : absolute;
}

void appendSgr(std::string& out, const PenTable& pens, const std::optional<Pen>& from, Pen to) {
  if (from == to) return;
  std::string reset = changedParameters(pens, Pen{}, to);
  // After a reset the terminal writes as Pen{} does, so only differences from that follow the 0.
  // With none, the bare ESC[m resets.
  reset.insert(0, reset.empty() ? "" : "0;");
  if (from) {
    const std::string changed = changedParameters(pens, *from, to);
    // Pens with different numbers may still write the same parameters.
    if (changed.empty()) return;
    if (changed.size() <= reset.size()) reset = changed;
  }
  out += "\x1b[";
  out += reset;
  out += 'm';
}

void appendCharacterErase(std::string& out, int count) {
  out += "\x1b[";
  appendNumber(out, count);
  out += 'X';
}

}  // namespace giro
