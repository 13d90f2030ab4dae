#include "console/random.h"

#include <cstdint>
#include <cstring>

#include "console/whole_numbers.h"

namespace giro {

double rnd(Console& con) { return con.host.random(con); }

// The top 53 bits of a 64-bit Mersenne Twister draw, scaled into [0, 1).
double generatorValue(Console& con) { return static_cast<double>(con.random.engine() >> 11) * 0x1.0p-53; }

// The seed's bits as they are, so that seeds a hundredth apart differ. Copied
// rather than bit_cast: the web toolchain's library lacks it.
void randomize(Console& con, double seed) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  con.random.engine.seed(bits);
}

// The 1 is added after the floor: n * rnd + 1 can round up to n + 1 when rnd
// is just below 1 (it does for n = 1, 2, 4, 8 at the largest rnd).
int drawFrom(Console& con, int n) { return static_cast<int>(floorOf(n * rnd(con))) + 1; }

}  // namespace giro
