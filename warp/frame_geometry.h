// Where one frame copy reads and writes. The picture box, the device contexts
// and the blit live in the Windows layer; the rectangles are decided here.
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

// w, h, sw, sh, sx, sy of one copy. A value whose computation fails is 0.
struct FrameCopyPlan {
  std::int32_t W = 0;
  std::int32_t H = 0;
  std::int32_t SourceW = 0;
  std::int32_t SourceH = 0;
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
};

FrameCopyPlan PlanFrameCopy(double scaleWidth, double scaleHeight, std::int32_t zoomPercent,
                            double pointX, double pointY);

// The part of the copy whose source lies on the source surface, and where it
// lands in the target. Copying only this part keeps a source rectangle that
// reaches off the surface from reading undefined pixels.
struct ClippedCopy {
  PixelRect Destination;
  PixelRect Source;
};

ClippedCopy ClipToSource(const FrameCopyPlan& plan, std::int32_t surfaceW, std::int32_t surfaceH);

// The strips of a w x h target that `covered` leaves uncovered: at most four
// (top, bottom, left, right), listed first; the rest are empty.
struct UncoveredStrips {
  std::array<PixelRect, 4> Strips{};
  int Count = 0;
};

UncoveredStrips StripsAround(std::int32_t w, std::int32_t h, const PixelRect& covered);

}  // namespace torvane
