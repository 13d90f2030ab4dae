/*
 * Pairs a microsecond reading of the performance counter with a one-shot timer; openClock must
 * succeed first, as reading and arming use its frequency and handle.
 */
#include "windows/windows_clock.h"

#include <mmsystem.h>

namespace giro {

namespace {

// Windows 10 1803 and later; older systems refuse the flag.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

}  // namespace

bool openClock(WindowsClock& c) {
  QueryPerformanceFrequency(&c.frequency);
  c.timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
  c.highResolution = c.timer != nullptr;
  if (!c.highResolution) {
    c.periodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
    c.timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  }
  return c.timer != nullptr;
}

void closeClock(WindowsClock& c) {
  if (c.periodSet) timeEndPeriod(1);
  // Keeps a second close from ending the period twice.
  c.periodSet = false;
}

std::int64_t nowMicroseconds(const WindowsClock& c) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Whole seconds and remainder are scaled apart to keep the product from overflowing: at 10 MHz,
  // 25000000 ticks give 2000000 + 500000.
  return now.QuadPart / c.frequency.QuadPart * 1000000 +
         now.QuadPart % c.frequency.QuadPart * 1000000 / c.frequency.QuadPart;
}

void armClock(WindowsClock& c, std::int64_t microseconds) {
  LARGE_INTEGER due;
  // Negative means relative: 1500 becomes -15000; a deadline already past becomes 0 and fires at
  // once.
  due.QuadPart = -(microseconds > 0 ? microseconds : 0) * 10;  // relative, in 100 ns
  SetWaitableTimer(c.timer, &due, 0, nullptr, nullptr, FALSE);
}

}  // namespace giro
