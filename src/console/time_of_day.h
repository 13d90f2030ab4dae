#pragma once
// The seed of the draws: the time of day in seconds since midnight, to the
// hundredth of a second, from the clock's local time as each host reads it.

namespace giro {

// From 0 to just under 86,400; the milliseconds count by whole hundredths.
double secondsSinceMidnight(int hour, int minute, int second, int millisecond);

}  // namespace giro
