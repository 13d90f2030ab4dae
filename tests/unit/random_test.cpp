/*
 * Seeds a Console's generator and checks what rnd and drawFrom make of it: the range, the spread
 * and the tie between seed and sequence. The draws helper takes a whole sequence from a new
 * Console, so two runs share no state. One case replaces the host's random source to force the two
 * ends of the interval.
 */
#include "console/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace giro {
namespace {

std::vector<double> draws(double seed, int count) {
  Console con;
  randomize(con, seed);
  std::vector<double> out;
  for (int i = 0; i < count; ++i) out.push_back(rnd(con));
  return out;
}

TEST(Random, RndStaysInTheUnitIntervalAndSpreadsOverIt) {
  constexpr int kDraws = 200000;
  std::array<int, 10> tenths{};
  for (double r : draws(45296.37, kDraws)) {
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ++tenths[static_cast<std::size_t>(r * 10)];
  }
  for (int n : tenths) {
    // With 20000 draws expected in each tenth, the count must lie strictly between 18000 and
    // 22000.
    EXPECT_GT(n, kDraws / 10 * 9 / 10);
    EXPECT_LT(n, kDraws / 10 * 11 / 10);
  }
}

TEST(Random, DrawFromGivesEveryNumberOf1ToN) {
  Console con;
  randomize(con, 1.0);
  for (int n : {1, 2, 3, 4, 10}) {
    // One slot more than n: draws index it from 1, and slot 0 stays unused.
    std::vector<int> seen(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < 10000; ++i) {
      const int d = drawFrom(con, n);
      ASSERT_GE(d, 1) << n;
      ASSERT_LE(d, n) << n;
      ++seen[static_cast<std::size_t>(d)];
    }
    for (int d = 1; d <= n; ++d) EXPECT_GT(seen[static_cast<std::size_t>(d)], 0) << d << " of " << n;
  }
}

// The extremes of rnd must still give 1 and n, whatever rounding does.
TEST(Random, DrawFromAtTheEndsOfTheInterval) {
  const double highest = std::nextafter(1.0, 0.0);
  for (int n : {1, 2, 3, 4, 5, 8, 10, 1500}) {
    for (double r : {0.0, highest}) {
      Console con;
      con.host.random = [r](Console&) { return r; };
      EXPECT_EQ(drawFrom(con, n), r == 0 ? 1 : n) << "n " << n << ", rnd " << r;
    }
  }
}

TEST(Random, TheSeedDecidesTheSequence) {
  struct Seeds {
    double a, b;
  };
  for (const Seeds& s : {Seeds{0, 1}, Seeds{45296.37, 45296.38}, Seeds{0.25, 0.5}, Seeds{1, 86399.99}}) {
    EXPECT_EQ(draws(s.a, 20), draws(s.a, 20)) << s.a;
    EXPECT_NE(draws(s.a, 20), draws(s.b, 20)) << s.a << " and " << s.b;
  }
}

TEST(Random, RandomizeRestartsTheGenerator) {
  Console con;
  randomize(con, 7);
  const double first = rnd(con);
  // Moves the generator on, so the restart below does not begin from where the first draw left it.
  rnd(con);
  randomize(con, 7);
  EXPECT_EQ(rnd(con), first);
}

}  // namespace
}  // namespace giro
