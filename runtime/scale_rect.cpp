#include "runtime/scale_rect.h"

#include "runtime/conversions.h"

namespace torvane {

std::optional<PixelRect> ScaleToPixelRect(double x, double y, double width, double height,
                                          double unitsPerPixel) {
  const auto left = RoundToInt32(x / unitsPerPixel);
  const auto top = RoundToInt32(y / unitsPerPixel);
  const auto right = RoundToInt32((x + width) / unitsPerPixel);
  const auto bottom = RoundToInt32((y + height) / unitsPerPixel);
  if (!left || !top || !right || !bottom) {
    return std::nullopt;
  }
  return PixelRect{*left, *top, *right - *left, *bottom - *top};
}

}  // namespace torvane
