#include "core/pixel_rect.h"

#include <algorithm>

namespace torvane {

UncoveredStrips StripsAround(std::int32_t w, std::int32_t h, const PixelRect& covered) {
  UncoveredStrips out;
  const auto add = [&](std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    if (right > left && bottom > top) {
      out.Strips[static_cast<std::size_t>(out.Count++)] = {left, top, right - left, bottom - top};
    }
  };
  if (w <= 0 || h <= 0) {
    return out;
  }
  const std::int32_t left = std::clamp(covered.Left, 0, w);
  const std::int32_t top = std::clamp(covered.Top, 0, h);
  const std::int32_t right = std::clamp(covered.Left + covered.Width, left, w);
  const std::int32_t bottom = std::clamp(covered.Top + covered.Height, top, h);
  if (covered.Empty() || right <= left || bottom <= top) {
    add(0, 0, w, h);
    return out;
  }
  add(0, 0, w, top);
  add(0, bottom, w, h);
  add(0, top, left, bottom);
  add(right, top, w, bottom);
  return out;
}

}  // namespace torvane
