#pragma once
// Whole numbers in the decimal digits that terminal sequences carry.

#include <charconv>
#include <string>

namespace giro {

inline void appendNumber(std::string& out, int n) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace giro
