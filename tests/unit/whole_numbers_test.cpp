/*
 * Checks floorOf and roundOf against a table of doubles: negatives, halves, values next to a half,
 * and very large magnitudes.
 */
#include "console/whole_numbers.h"

#include <gtest/gtest.h>

#include <vector>

namespace giro {
namespace {

TEST(WholeNumbers, FloorAndRoundHalvesAwayFromZero) {
  struct Case {
    double x, floor, round;
  };
  // 4503599627370495.5 lies just below 2 to the power 52, beyond which doubles hold no halves.
  const std::vector<Case> cases = {
      {0, 0, 0},
      {2.5, 2, 3},
      {-2.5, -3, -3},
      {-0.5, -1, -1},
      {0.49999999999999994, 0, 0},  // adding 0.5 first would give 1
      {1.4999, 1, 1},
      {-1.4999, -2, -1},
      {4.9999995, 4, 5},
      {-7, -7, -7},
      {4503599627370495.5, 4503599627370495, 4503599627370496},
      {1e300, 1e300, 1e300},
      {-1e300, -1e300, -1e300},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(floorOf(k.x), k.floor) << k.x;
    EXPECT_EQ(roundOf(k.x), k.round) << k.x;
  }
}

}  // namespace
}  // namespace giro
