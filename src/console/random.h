#pragma once
#include "console/console.h"

namespace giro {

// Uniform in [0, 1), 53 bits; never 1.
double rnd(Console& con);
void randomize(Console& con, double seed);
// floor(n * rnd() + 1): a number from 1..n.
int drawFrom(Console& con, int n);

}  // namespace giro
