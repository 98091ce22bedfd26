/*
 * Scales integers through a 64-bit product, so the multiplication cannot overflow.
 */
#include "scaling.h"

#include <cstdint>
#include <cstdlib>

namespace mirnavo {

int MulDivRound(int value, int numerator, int denominator) {
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  // Adding half the divisor before the truncating division rounds halves up in magnitude: 9 points
  // at 100 dpi give (1800 + 72) / 144 = 13, from 12.5.
  const std::int64_t magnitude = (std::llabs(product) * 2 + std::llabs(denominator)) /
                                 (static_cast<std::int64_t>(std::llabs(denominator)) * 2);
  const bool negative = (product < 0) != (denominator < 0);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int PointsToPixels(int points, int dots_per_inch) { return MulDivRound(points, dots_per_inch, 72); }

int PixelsToPoints(int pixels, int dots_per_inch) { return MulDivRound(pixels, 72, dots_per_inch); }

}  // namespace mirnavo
