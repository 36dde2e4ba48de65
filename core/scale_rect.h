// A rectangle in a drawing scale (twips, pixels) placed on whole pixels:
// each edge goes to the nearest pixel edge, ties to even, so an offset of
// one twip falls inside pixel 0 and pieces that meet in twips meet in pixels.
#pragma once

#include <optional>

#include "core/pixel_rect.h"

namespace torvane {

// nullopt when an edge does not fit in 32 bits.
std::optional<PixelRect> ScaleToPixelRect(double x, double y, double width, double height,
                                          double unitsPerPixel);
// The same with a unit of its own for each axis.
std::optional<PixelRect> ScaleToPixelRect(double x, double y, double width, double height,
                                          double unitsPerPixelX, double unitsPerPixelY);

}  // namespace torvane
