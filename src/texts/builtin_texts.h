#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace giro {

inline constexpr std::size_t builtinTextCount = 252;

// The consultation's texts in code page 437, in reading order: the 60
// questions group by group (ten each, lower-case first letter, no "?"),
// the 12 lead-ins kind by kind (four each), then the 180 items kind by
// kind, within a kind group by group, within a group by number.
// Row n of a group is the question, disease, advice and prohibition that
// belong together, so no text may move to another number.
extern const std::array<std::string_view, builtinTextCount> builtinTexts;

}  // namespace giro
