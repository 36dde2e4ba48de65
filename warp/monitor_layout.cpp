#include "warp/monitor_layout.h"

#include <algorithm>
#include <utility>

#include "core/conversions.h"

namespace torvane {
namespace {

std::int64_t RightOf(const PixelRect& r) { return std::int64_t{r.Left} + r.Width; }
std::int64_t BottomOf(const PixelRect& r) { return std::int64_t{r.Top} + r.Height; }

}  // namespace

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const std::int64_t left = std::max(a.Left, b.Left);
  const std::int64_t top = std::max(a.Top, b.Top);
  const std::int64_t right = std::min(RightOf(a), RightOf(b));
  const std::int64_t bottom = std::min(BottomOf(a), BottomOf(b));
  if (a.Empty() || b.Empty() || right <= left || bottom <= top) {
    return {};
  }
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
          static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

std::vector<KeptPart> KeptParts(const PixelRect& area, const std::vector<PixelRect>& earlier) {
  std::vector<KeptPart> parts;
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    const PixelRect shared = Intersection(area, earlier[i]);
    if (!shared.Empty()) {
      parts.push_back({i, shared});
    }
  }
  return parts;
}

std::vector<PixelRect> UncoveredParts(const PixelRect& area,
                                      const std::vector<PixelRect>& earlier) {
  std::vector<PixelRect> parts;
  if (!area.Empty()) {
    parts.push_back(area);
  }
  for (const PixelRect& covered : earlier) {
    std::vector<PixelRect> left;
    for (const PixelRect& part : parts) {
      const PixelRect shared = Intersection(part, covered);
      if (shared.Empty()) {
        left.push_back(part);
        continue;
      }
      const UncoveredStrips strips = StripsAround(
          part.Width, part.Height,
          {shared.Left - part.Left, shared.Top - part.Top, shared.Width, shared.Height});
      for (int i = 0; i < strips.Count; ++i) {
        const PixelRect& s = strips.Strips[static_cast<std::size_t>(i)];
        left.push_back({part.Left + s.Left, part.Top + s.Top, s.Width, s.Height});
      }
    }
    parts = std::move(left);
  }
  return parts;
}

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
