#include "warp/frame_compose.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace torvane {
namespace {

void CopyPixels(std::uint32_t* to, const std::uint32_t* from, std::int32_t count) {
  if (count > 0) {
    std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
  }
}

std::size_t RowStart(std::int32_t width, std::int32_t y) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(y);
}

}  // namespace

bool FrameStandsStill(const FrameCopyPlan& plan) {
  return plan.SourceX == 0 && plan.SourceY == 0 && plan.SourceW == plan.W &&
         plan.SourceH == plan.H && plan.W > 0 && plan.H > 0;
}

void ComposeFrame(PixelRows next, ConstPixelRows shown, ConstPixelRows snapshot,
                  const ClippedCopy& clip) {
  const std::int32_t w = next.Width;
  const std::int32_t h = next.Height;
  if (w <= 0 || h <= 0 || shown.Width != w || shown.Height != h || snapshot.Width != w ||
      snapshot.Height != h) {
    return;
  }
  const PixelRect& to = clip.Destination;
  const PixelRect& from = clip.Source;
  // Only a plain shift is composed here; any other copy leaves the snapshot.
  const bool moves = !to.Empty() && to.Width == from.Width && to.Height == from.Height &&
                     to.Left >= 0 && to.Top >= 0 && to.Left + to.Width <= w &&
                     to.Top + to.Height <= h && from.Left >= 0 && from.Top >= 0 &&
                     from.Left + from.Width <= w && from.Top + from.Height <= h;
  const std::int32_t top = moves ? to.Top : h;
  const std::int32_t bottom = moves ? to.Top + to.Height : h;
  const std::int32_t left = moves ? to.Left : 0;
  const std::int32_t right = moves ? to.Left + to.Width : 0;
  for (std::int32_t y = 0; y < h; ++y) {
    std::uint32_t* row = next.Bits + RowStart(w, y);
    const std::uint32_t* still = snapshot.Bits + RowStart(w, y);
    if (y < top || y >= bottom) {
      CopyPixels(row, still, w);
      continue;
    }
    const std::uint32_t* moved = shown.Bits + RowStart(w, from.Top + (y - to.Top)) + from.Left;
    CopyPixels(row, still, left);
    CopyPixels(row + left, moved, right - left);
    CopyPixels(row + right, still + right, w - right);
  }
}

}  // namespace torvane
