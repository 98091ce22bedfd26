/*
 * Scales fonts and control edges between resolutions and text heights, with every division going
 * through MulDivRound.
 */
#include "scaling.h"

#include <cstdint>
#include <cstdlib>

namespace mirnavo {

int MulDivRound(int value, int numerator, int denominator) {
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  // Adding half the divisor before dividing rounds to nearest; both sides are doubled so that an
  // odd divisor needs no fraction. For 5 / 2 this is (10 + 2) / 4 = 3. The sign is put back
  // afterwards, so -5 / 2 gives -3. The denominator must not be zero.
  const std::int64_t magnitude = (std::llabs(product) * 2 + std::llabs(denominator)) /
                                 (static_cast<std::int64_t>(std::llabs(denominator)) * 2);
  const bool negative = (product < 0) != (denominator < 0);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int PointsToPixels(int points, int dots_per_inch) { return MulDivRound(points, dots_per_inch, 72); }

int PixelsToPoints(int pixels, int dots_per_inch) { return MulDivRound(pixels, 72, dots_per_inch); }

int FontPixelsForResolution(int design_pixels, int screen_dpi, int design_dpi) {
  return MulDivRound(design_pixels, screen_dpi, design_dpi);
}

Edges ScaleEdges(const Edges& design, int measured_text_height, int design_text_height) {
  if (measured_text_height == design_text_height) return design;
  const auto scale = [&](int edge) {
    return MulDivRound(edge, measured_text_height, design_text_height);
  };
  return {scale(design.left), scale(design.top), scale(design.right), scale(design.bottom)};
}

// Rounds twice, and the order shows: 13 pixels at 96 dpi are 9.75, so 10 points, and heights 15
// over 13 then give 12, where a single rounding would give 11.
int OwnFontPoints(int design_pixels, int screen_dpi, int measured_text_height,
                  int design_text_height) {
  const int points = PixelsToPoints(design_pixels, screen_dpi);
  if (measured_text_height == design_text_height) return points;
  return MulDivRound(points, measured_text_height, design_text_height);
}

}  // namespace mirnavo
