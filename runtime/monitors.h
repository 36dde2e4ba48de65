// The monitors as the system lists them, in screen coordinates (the
// primary's top left is 0, 0; others may lie left of or above it).
#pragma once

#include <vector>

#include "core/pixel_rect.h"

namespace rt {

// The primary first, the others in the system's order; the primary screen
// alone when the system lists none.
std::vector<torvane::PixelRect> MonitorAreas();

}  // namespace rt
