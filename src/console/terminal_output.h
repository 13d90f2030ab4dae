#pragma once
// How the renderer's changes are sent: the bytes of each cursor move, SGR and
// erase. Where the renderer weighs one way against another, a way's cost is
// the length of what these functions write for it, and nothing else.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/colour.h"
#include "console/pen.h"

namespace giro {

inline constexpr std::string_view kClearAll = "\x1b[2J";
inline constexpr std::string_view kEraseBelow = "\x1b[J";
inline constexpr std::string_view kEraseToRowEnd = "\x1b[K";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";

// Where the terminal's cursor stands; row 0: not known.
struct Cursor {
  int row = 0, col = 0;
  bool known() const { return row > 0; }
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// The shorter of the absolute move and the relative one from `from` (the
// absolute where `from` is not known, and on a tie). Output processing is
// off, so LF goes straight down and CR to column 1; the caller never moves
// down from the terminal's last row, so LF never scrolls.
void appendMove(std::string& out, Cursor from, Cursor to);

// The SGR that brings the pen `from` (none: not known) to `to`: the shorter
// of the parameters that change and a reset followed by those that differ
// from the terminal's own colours. A pen not known may hold attributes that
// whoever had the terminal before left, which only a reset clears. Nothing
// where the pen already writes as `to` does.
void appendSgr(std::string& out, const PenTable& pens, const std::optional<Pen>& from, Pen to);

// ECH: `count` cells erased from the cursor on, the cursor staying.
void appendCharacterErase(std::string& out, int count);

// The cost of a way of sending: the bytes that `emit` appends.
template <typename Emit>
std::size_t bytesOf(Emit&& emit) {
  std::string bytes;
  emit(bytes);
  return bytes.size();
}

}  // namespace giro
