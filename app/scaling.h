#pragma once

namespace mirnavo {

// value * numerator / denominator, rounded to the nearest integer with halves away from zero.
// The layout is scaled only through this, so every edge rounds the same way.
int MulDivRound(int value, int numerator, int denominator);

// Pixel size of a font given in points at the given resolution, and the reverse.
int PointsToPixels(int points, int dots_per_inch);
int PixelsToPoints(int pixels, int dots_per_inch);

}  // namespace mirnavo
