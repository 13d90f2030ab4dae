/*
 * Turns the environment's terminal and locale variables into the terminal's description, and reads
 * the local time of day. Reading and judging are apart, so startUpTerminal depends on its argument
 * alone.
 */
#include "terminal/start_up_environment.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "console/codeset.h"
#include "console/time_of_day.h"

namespace giro {

namespace {

// A string_view must not be built from a null pointer, so unset reads as empty.
std::string_view orEmpty(const char* value) { return value ? value : ""; }

}  // namespace

StartUpTerminal startUpTerminal(const StartUpVariables& found) {
  const std::string_view term = orEmpty(found.term);
  StartUpTerminal made;
  made.playable = !term.empty() && term != "dumb";
  made.type.term = term;
  made.type.colorterm = orEmpty(found.colorterm);
  made.type.utf8 = namesUtf8(orEmpty(found.lcAll), orEmpty(found.lcCtype), orEmpty(found.lang));
  return made;
}

// The pointers lead into the environment itself: a later setenv may invalidate them.
StartUpVariables readStartUpVariables() {
  StartUpVariables found;
  found.term = std::getenv("TERM");
  found.colorterm = std::getenv("COLORTERM");
  found.lcAll = std::getenv("LC_ALL");
  found.lcCtype = std::getenv("LC_CTYPE");
  found.lang = std::getenv("LANG");
  return found;
}

double timeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Taken from the same reading as the seconds; 1700000123456 ms leaves 456.
  const auto millisecond =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return secondsSinceMidnight(local.tm_hour, local.tm_min, local.tm_sec, millisecond);
}

}  // namespace giro
