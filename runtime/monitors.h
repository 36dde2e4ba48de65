// The monitors as the system lists them, in screen coordinates (the
// primary's top left is 0, 0; others may lie left of or above it).
#pragma once

#include <vector>

#include "core/pixel_rect.h"

namespace rt {

struct ListedMonitor {
  torvane::PixelRect Area;
  bool Primary = false;
};

// The monitors in the system's order (EnumDisplayMonitors).
std::vector<ListedMonitor> SystemMonitors();

// Where MonitorAreas takes its list from: SystemMonitors, unless a test
// stands in for the system, as the system table lets it for other calls
// (Wine cannot move a monitor while a program runs).
using MonitorListSource = std::vector<ListedMonitor> (*)();
MonitorListSource& MonitorList();

// The primary first, the others in the system's order; the primary screen
// alone when the system lists none.
std::vector<torvane::PixelRect> MonitorAreas();

}  // namespace rt
