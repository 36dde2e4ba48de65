#include "warp/monitor_layout.h"

#include <algorithm>

#include "core/conversions.h"

namespace torvane {
namespace {

std::int64_t RightOf(const PixelRect& r) { return std::int64_t{r.Left} + r.Width; }
std::int64_t BottomOf(const PixelRect& r) { return std::int64_t{r.Top} + r.Height; }

}  // namespace

SaverLayout LayOutMonitors(const std::vector<PixelRect>& monitors) {
  SaverLayout layout;
  for (const PixelRect& monitor : monitors) {
    const bool repeat = std::any_of(layout.Screens.begin(), layout.Screens.end(),
                                    [&](const MonitorScreen& s) { return s.Area == monitor; });
    if (monitor.Empty() || repeat) {
      continue;
    }
    MonitorScreen screen;
    screen.Area = monitor;
    // Rounded as the single screen always was: half a pixel to even.
    screen.CentreX = RoundToInt16(monitor.Width / 2.0).value_or(0);
    screen.CentreY = RoundToInt16(monitor.Height / 2.0).value_or(0);
    layout.Screens.push_back(screen);
  }
  if (layout.Screens.empty()) {
    return layout;
  }
  const PixelRect& first = layout.Screens.front().Area;
  std::int64_t left = first.Left;
  std::int64_t top = first.Top;
  std::int64_t right = RightOf(first);
  std::int64_t bottom = BottomOf(first);
  for (const MonitorScreen& screen : layout.Screens) {
    left = std::min<std::int64_t>(left, screen.Area.Left);
    top = std::min<std::int64_t>(top, screen.Area.Top);
    right = std::max(right, RightOf(screen.Area));
    bottom = std::max(bottom, BottomOf(screen.Area));
  }
  layout.Window = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                   static_cast<std::int32_t>(right - left),
                   static_cast<std::int32_t>(bottom - top)};
  for (MonitorScreen& screen : layout.Screens) {
    screen.Box = {screen.Area.Left - layout.Window.Left, screen.Area.Top - layout.Window.Top,
                  screen.Area.Width, screen.Area.Height};
  }
  return layout;
}

}  // namespace torvane
