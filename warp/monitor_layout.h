// How the saver covers the monitors: one window over all of them and in it
// one picture box per monitor, each a screen of its own for the effect (its
// own snapshot, centre and copy area), all driven by the same springs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pixel_rect.h"

namespace torvane {

struct MonitorScreen {
  PixelRect Box;             // in the window's client area
  PixelRect Area;            // on the screen: what the box snapshots and copies from
  std::int16_t CentreX = 0;  // the box's centre in its own pixels
  std::int16_t CentreY = 0;
};

struct SaverLayout {
  PixelRect Window;                    // on the screen: the smallest rectangle over every monitor
  std::vector<MonitorScreen> Screens;  // in the monitors' order
};

// `monitors` in screen coordinates, the primary first. Empty monitors and
// repeats of one already listed (a mirrored display) get no screen.
SaverLayout LayOutMonitors(const std::vector<PixelRect>& monitors);

}  // namespace torvane
