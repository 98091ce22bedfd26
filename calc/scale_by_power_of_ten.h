#pragma once

#include "extended.h"

namespace mirnavo {

// x · 10^n in at most three table steps (10^(n mod 32), 10^(32·((n div 32) mod 16)),
// 10^(512·(n div 512))), each rounded to the extended format; dividing for negative n.
// n <= -5120 gives zero; callers never ask for n >= 5120.
Extended ScaleByPowerOfTen(Extended x, int n);

}  // namespace mirnavo
