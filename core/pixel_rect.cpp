/*
 * Cuts rectangles against one another. Intersection finds the part two of them share, in the
 * coordinates both are given in, while StripsAround splits a target whose corner is (0, 0) around
 * a covered part. KeptParts collects the shared parts; UncoveredParts carves them away one
 * rectangle at a time, translating between the two coordinate systems.
 */
#include "core/pixel_rect.h"

#include <algorithm>
#include <utility>

namespace torvane {
namespace {

// Summed in 64 bits, as Left + Width can pass the 32-bit range.
std::int64_t RightOf(const PixelRect& r) { return std::int64_t{r.Left} + r.Width; }
std::int64_t BottomOf(const PixelRect& r) { return std::int64_t{r.Top} + r.Height; }

}  // namespace

UncoveredStrips StripsAround(std::int32_t w, std::int32_t h, const PixelRect& covered) {
  UncoveredStrips out;
  const auto add = [&](std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    // Empty strips are dropped here, so Count covers only strips with pixels.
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
  // Top and bottom take the full width, the sides only the rows between, so no pixel is listed
  // twice. For {2, 3, 4, 5} in 10 x 10: {0, 0, 10, 3}, {0, 8, 10, 2}, {0, 3, 2, 5} and {6, 3, 4,
  // 5}.
  add(0, 0, w, top);
  add(0, bottom, w, h);
  add(0, top, left, bottom);
  add(right, top, w, bottom);
  return out;
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const std::int64_t left = std::max(a.Left, b.Left);
  const std::int64_t top = std::max(a.Top, b.Top);
  const std::int64_t right = std::min(RightOf(a), RightOf(b));
  const std::int64_t bottom = std::min(BottomOf(a), BottomOf(b));
  // Rectangles that merely touch have right == left and share nothing.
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
  // After each pass `parts` is disjoint and clear of every rectangle handled so far, even where
  // the earlier ones overlap.
  for (const PixelRect& covered : earlier) {
    std::vector<PixelRect> left;
    for (const PixelRect& part : parts) {
      const PixelRect shared = Intersection(part, covered);
      if (shared.Empty()) {
        left.push_back(part);
        continue;
      }
      // StripsAround counts from the part's own corner: a share at 105 in a part at 100 goes in as
      // 5, and the strips are moved back below.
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

}  // namespace torvane
