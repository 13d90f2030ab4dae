#pragma once
// floor and round for the program's numbers, worked out here: the maths
// library's shared copy, loaded for these two alone, would take a seventh of
// the memory the program keeps.

namespace giro {

// From here on every double is a whole number.
inline constexpr double kAllWholeFrom = 4503599627370496.0;  // 2^52

// The largest whole number not above x; x itself when it is whole already
// (or not a number).
constexpr double floorOf(double x) {
  if (!(x < kAllWholeFrom && x > -kAllWholeFrom)) return x;
  const auto towardZero = static_cast<double>(static_cast<long long>(x));
  return towardZero > x ? towardZero - 1 : towardZero;
}

// The nearest whole number, halves away from zero.
constexpr double roundOf(double x) {
  if (!(x < kAllWholeFrom && x > -kAllWholeFrom)) return x;
  const auto towardZero = static_cast<double>(static_cast<long long>(x));
  const double rest = x - towardZero;  // exact below 2^52
  if (rest >= 0.5) return towardZero + 1;
  if (rest <= -0.5) return towardZero - 1;
  return towardZero;
}

}  // namespace giro
