#pragma once

#include <span>

#include "scaling.h"

namespace mirnavo {

// The room a control takes once its font is known; the scaled edges give its top-left corner
// and, for anything but an edit or a label, its size.

// An edit is as high as its font's line plus its sunken three-dimensional border.
Edges FitEdit(const Edges& placed, int line_height);

// A label is exactly as large as its caption in its font.
Edges FitLabel(const Edges& placed, int caption_width, int caption_height);

struct ClientSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

// The client area: the bounding box of the controls, from the origin.
ClientSize ClientAreaSize(std::span<const Edges> controls);

}  // namespace mirnavo
