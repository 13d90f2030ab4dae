#pragma once
#include <array>
#include <string>
namespace giro {
// 1-based like the rest of the consultation: index 0 of every dimension is unused.
struct TextTables {
  std::array<std::array<std::string, 7>, 11> questions;             // [number 1..10][group 1..6]
  std::array<std::array<std::string, 4>, 5> leadIns;                // [variant 1..4][kind 1..3]
  std::array<std::array<std::array<std::string, 7>, 11>, 4> items;  // [kind 1..3][number 1..10][group 1..6]
};
void loadTextTables(TextTables& tables);
}  // namespace giro
