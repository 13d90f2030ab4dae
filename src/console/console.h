#pragma once
// The console: the screen model, the type-ahead of decoded keys, the random
// source, and the host that connects them to the outside (a real terminal, or
// a script in tests). Pure data; the host is the only way out.

#include <cstddef>
#include <deque>
#include <functional>
#include <random>
#include <string>

#include "console/screen.h"

namespace giro {

struct Console;

// The console's own generator, which randomize seeds: uniform in [0, 1).
double generatorValue(Console& con);

// One count of a counting pause, and one poll of a counted key wait.
inline constexpr int kCountMilliseconds = 1;
inline constexpr int kPollMicroseconds = 600;
// Keys typed beyond this many while nobody reads are dropped.
inline constexpr std::size_t kTypeAheadCapacity = 512;

struct Wait {
  int milliseconds = 0;   // how long at most; negative: no limit
  bool untilKey = false;  // end as soon as a key waits in the type-ahead
};

struct Host {
  // Shows the screen, gathers the keys typed meanwhile into the type-ahead,
  // and returns after the wait (how many milliseconds passed).
  std::function<int(Console&, Wait)> wait;
  // Rings the bell in its place among the drawing.
  std::function<void(Console&)> bell;
  // Shows the final screen and gives the display back.
  std::function<void(Console&)> close;
  // Ends the program with the status and must not return (a function object
  // cannot say so; endProgram aborts should it come back).
  std::function<void(Console&, int)> exit;
  // Where rnd takes its values: the console's generator, unless the host
  // brings its own (a visit played back from a script).
  std::function<double(Console&)> random = generatorValue;
};

struct RandomSource {
  std::mt19937_64 engine{0};
};

struct Console {
  Screen screen;
  std::deque<std::string> typeAhead;
  RandomSource random;
  Host host;
};

// Queues a decoded key; beyond the capacity the key is dropped.
void typeKey(Console& con, std::string key);

}  // namespace giro
