// A rectangle of whole pixels, the strips of an area that one rectangle
// leaves uncovered (what a partial redraw has to restore), and the shares of
// an area that other rectangles cover and leave.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvane {

struct PixelRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  [[nodiscard]] bool Empty() const { return Width <= 0 || Height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The strips of a w x h target that `covered` leaves uncovered: at most four
// (top, bottom, left, right), listed first; the rest are empty.
struct UncoveredStrips {
  std::array<PixelRect, 4> Strips{};
  int Count = 0;
};

UncoveredStrips StripsAround(std::int32_t w, std::int32_t h, const PixelRect& covered);

// The rectangle two rectangles share; empty when they share none.
PixelRect Intersection(const PixelRect& a, const PixelRect& b);

// What a re-fit can take of a new monitor's snapshot from the desktop the
// saver already kept: each earlier monitor's share of `area`, on the screen.
// The screen there shows the saver's own window, not the desktop.
struct KeptPart {
  std::size_t From = 0;  // index into `earlier`
  PixelRect OnScreen;
};
std::vector<KeptPart> KeptParts(const PixelRect& area, const std::vector<PixelRect>& earlier);
// The rest of `area`, on the screen: the parts no earlier monitor covers,
// which alone a re-fit reads from the screen. Disjoint.
std::vector<PixelRect> UncoveredParts(const PixelRect& area, const std::vector<PixelRect>& earlier);

}  // namespace torvane
