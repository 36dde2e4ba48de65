// A rectangle of whole pixels, and the strips of an area that one rectangle
// leaves uncovered (what a partial redraw has to restore).
#pragma once

#include <array>
#include <cstdint>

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

}  // namespace torvane
