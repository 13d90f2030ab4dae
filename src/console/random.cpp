#include "console/random.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace giro {

double rnd(Console& con) { return con.host.random(con); }

// The top 53 bits of a 64-bit Mersenne Twister draw, scaled into [0, 1).
double generatorValue(Console& con) { return static_cast<double>(con.random.engine() >> 11) * 0x1.0p-53; }

void randomize(Console& con, double seed) { con.random.engine.seed(std::bit_cast<std::uint64_t>(seed)); }

// The 1 is added after the floor: n * rnd + 1 can round up to n + 1 when rnd
// is just below 1 (it does for n = 1, 2, 4, 8 at the largest rnd).
int drawFrom(Console& con, int n) { return static_cast<int>(std::floor(n * rnd(con))) + 1; }

}  // namespace giro
