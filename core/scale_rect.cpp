/*
 * Rounds the four edges of a rectangle to pixels and derives the size from them.
 */
#include "core/scale_rect.h"

#include "core/conversions.h"

namespace torvane {

std::optional<PixelRect> ScaleToPixelRect(double x, double y, double width, double height,
                                          double unitsPerPixel) {
  return ScaleToPixelRect(x, y, width, height, unitsPerPixel, unitsPerPixel);
}

std::optional<PixelRect> ScaleToPixelRect(double x, double y, double width, double height,
                                          double unitsPerPixelX, double unitsPerPixelY) {
  const auto left = RoundToInt32(x / unitsPerPixelX);
  const auto top = RoundToInt32(y / unitsPerPixelY);
  const auto right = RoundToInt32((x + width) / unitsPerPixelX);
  const auto bottom = RoundToInt32((y + height) / unitsPerPixelY);
  if (!left || !top || !right || !bottom) {
    return std::nullopt;
  }
  // Subtracting rounded edges keeps neighbours joined: at 15 units a pixel, widths of 20 from 0
  // and from 20 become pixels 0 to 1 and 1 to 3.
  return PixelRect{*left, *top, *right - *left, *bottom - *top};
}

}  // namespace torvane
