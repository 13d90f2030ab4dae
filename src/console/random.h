#pragma once
#include "console/console.h"

namespace giro {

// Uniform in [0, 1), 53 bits; never 1.
double rnd(Console& con);
void randomize(Console& con, double seed);
// A number from 1..n, floor(n * rnd() + 1) taken exactly.
int drawFrom(Console& con, int n);

}  // namespace giro
