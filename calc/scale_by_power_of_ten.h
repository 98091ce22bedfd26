#pragma once

#include "extended.h"
#include "extended_parts.h"

namespace mirnavo {

// x · 10^n in at most three table steps (10^(n mod 32), 10^(32·((n div 32) mod 16)),
// 10^(512·(n div 512))), each rounded to the extended format; dividing for negative n.
// n <= -5120 gives zero; callers never ask for n >= 5120.
Extended ScaleByPowerOfTen(Extended x, int n);

// The same steps with the same table entries and the same roundings in integer arithmetic, for
// -5120 < n < 5120. Gives the bits of the Extended version whenever its result is normal and
// above the lowest binade: the steps move monotonically from x to the result, so none of them
// left the range either.
ExtendedParts ScaleByPowerOfTen(ExtendedParts x, int n);

}  // namespace mirnavo
