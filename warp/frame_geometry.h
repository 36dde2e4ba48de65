// Where one frame copy reads and writes. The picture box, the device contexts
// and the blit live in the Windows layer; the rectangles are decided here.
#pragma once

#include <cstdint>

#include "core/pixel_rect.h"

namespace torvane {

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
// lands in the target, shifted (the zoom is 100: the source has the target's
// size). Copying only this part keeps a source rectangle that reaches off the
// surface from reading undefined pixels.
struct ClippedCopy {
  PixelRect Destination;
  PixelRect Source;
};

ClippedCopy ClipToSource(const FrameCopyPlan& plan, std::int32_t surfaceW, std::int32_t surfaceH);

// The same for a source that is only `area` of a larger surface (one monitor
// of the screen): the plan is made in the area's own pixels, as for a lone
// surface of its size, and the source comes back on the larger surface.
ClippedCopy ClipToArea(const FrameCopyPlan& plan, const PixelRect& area);

}  // namespace torvane
