/*
 * Computes control rectangles from their measured text, keeping the top-left corner, and the
 * client area that holds them.
 */
#include "layout.h"

#include <algorithm>

namespace mirnavo {

namespace {
// What the sunken three-dimensional border adds to the line's height.
constexpr int kEditFrame = 8;
}  // namespace

Edges FitEdit(const Edges& placed, int line_height) {
  // With top 10 and a line height of 13, the bottom is 10 + 13 + 8 = 31.
  return {placed.left, placed.top, placed.right, placed.top + line_height + kEditFrame};
}

Edges FitLabel(const Edges& placed, int caption_width, int caption_height) {
  return {placed.left, placed.top, placed.left + caption_width, placed.top + caption_height};
}

// Both sizes start at 0, so an empty span gives 0 by 0.
ClientSize ClientAreaSize(std::span<const Edges> controls) {
  ClientSize size;
  for (const Edges& control : controls) {
    size.width = std::max(size.width, control.right);
    size.height = std::max(size.height, control.bottom);
  }
  return size;
}

}  // namespace mirnavo
