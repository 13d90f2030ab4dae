/*
 * Turns a clock reading into seconds: 01:02:03 and 459 ms give 3723.45.
 */
#include "console/time_of_day.h"

namespace giro {

double secondsSinceMidnight(int hour, int minute, int second, int millisecond) {
  const int hundredths = millisecond / 10;
  return hour * 3600 + minute * 60 + second + hundredths / 100.0;
}

}  // namespace giro
