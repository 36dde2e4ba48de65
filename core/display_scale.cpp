/*
 * Turns twips, points and another scale's pixels into whole pixels at this DPI.
 */
#include "core/display_scale.h"

#include <cmath>

#include "core/conversions.h"

namespace torvane {

int DisplayScale::Pixels(double twips) const {
  return static_cast<int>(std::lround(twips / TwipsPerPixel()));
}

int DisplayScale::FontPixels(double points) const {
  return RoundToInt32(points * 20.0 / TwipsPerPixel()).value_or(0);
}

int DisplayScale::FromScale(const DisplayScale& from, int pixels) const {
  // 100 pixels at 96 DPI become 150 at 144: 100 * 144 / 96.
  return static_cast<int>(std::lround(static_cast<double>(pixels) * Dpi / from.Dpi));
}

}  // namespace torvane
