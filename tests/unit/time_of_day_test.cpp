/*
 * Checks the conversion of a clock time into seconds since midnight, from the first instant of the
 * day to the last.
 */
#include "console/time_of_day.h"

#include <gtest/gtest.h>

namespace giro {
namespace {

TEST(TimeOfDay, CountsSecondsSinceMidnightToTheHundredth) {
  struct Case {
    int hour, minute, second, millisecond;
    double seconds;
  };
  // Milliseconds are cut to hundredths, not rounded: 999 gives .99. 12:34:56.780 is 43200 + 2040 +
  // 56 + 0.78 = 45296.78.
  const Case cases[] = {
      {0, 0, 0, 0, 0.0},    {0, 0, 0, 9, 0.0},  // under a hundredth
      {0, 0, 0, 10, 0.01},  {0, 0, 1, 999, 1.99},        {0, 1, 0, 0, 60.0},
      {1, 0, 0, 0, 3600.0}, {12, 34, 56, 780, 45296.78}, {23, 59, 59, 999, 86399.99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << ":" << c.second << "." << c.millisecond);
    EXPECT_DOUBLE_EQ(secondsSinceMidnight(c.hour, c.minute, c.second, c.millisecond), c.seconds);
  }
}

}  // namespace
}  // namespace giro
