#pragma once
// The clock of the waits. Windows' timer ticks every 15.6 ms by default,
// and a pause counts milliseconds: the waits end at a high-resolution
// waitable timer, or where the system has none, at a timer with the
// system's period set to 1 ms for the program's life.

#include <windows.h>

#include <cstdint>

namespace giro {

struct WindowsClock {
  HANDLE timer = nullptr;
  bool highResolution = false;
  bool periodSet = false;  // timeBeginPeriod(1), undone at the end
  LARGE_INTEGER frequency{};
};

bool openClock(WindowsClock& c);
void closeClock(WindowsClock& c);
std::int64_t nowMicroseconds(const WindowsClock& c);
// The timer fires `microseconds` from now.
void armClock(WindowsClock& c, std::int64_t microseconds);

}  // namespace giro
