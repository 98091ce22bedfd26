#pragma once

namespace mirnavo {

// value * numerator / denominator, rounded to the nearest integer with halves away from zero.
// The layout is scaled only through this, so every edge rounds the same way.
int MulDivRound(int value, int numerator, int denominator);

// Pixel size of a font given in points at the given resolution, and the reverse.
int PointsToPixels(int points, int dots_per_inch);
int PixelsToPoints(int pixels, int dots_per_inch);

// The form font's pixel height on a screen of screen_dpi, for a font designed at design_dpi.
int FontPixelsForResolution(int design_pixels, int screen_dpi, int design_dpi);

// A control's rectangle by its four edges (right and bottom exclusive).
struct Edges {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  friend bool operator==(const Edges&, const Edges&) = default;
};

// A design-time rectangle scaled by the measured height of "0" over its design height. Each
// edge rounds on its own, so neighbouring controls that touched still touch.
Edges ScaleEdges(const Edges& design, int measured_text_height, int design_text_height);

// The point size of a control's own font of design_pixels: its points at the screen's
// resolution, then scaled like the edges when the measured height differs.
int OwnFontPoints(int design_pixels, int screen_dpi, int measured_text_height,
                  int design_text_height);

}  // namespace mirnavo
