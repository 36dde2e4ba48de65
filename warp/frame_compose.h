// The next frame of one monitor made from the frame on show: the part of it
// the point's offset moves, and the snapshot where the move uncovers it.
// Plain rows of 32-bit pixels; the images and the showing live in Windows
// code.
#pragma once

#include <cstdint>

#include "warp/frame_geometry.h"

namespace torvane {

// Rows of 32-bit pixels, top-down, Width pixels a row and no padding.
struct PixelRows {
  std::uint32_t* Bits = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

struct ConstPixelRows {
  const std::uint32_t* Bits = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// Whether a copy centred on the plan leaves every pixel where it is: the
// next frame would equal the one on show.
bool FrameStandsStill(const FrameCopyPlan& plan);

// Writes every pixel of `next` once: where `clip` (the plan clipped to the
// frame) takes it from the frame on show, from `shown`, elsewhere from
// `snapshot` at the same place. All three are the same size; `next` is
// neither of the others.
void ComposeFrame(PixelRows next, ConstPixelRows shown, ConstPixelRows snapshot,
                  const ClippedCopy& clip);

}  // namespace torvane
