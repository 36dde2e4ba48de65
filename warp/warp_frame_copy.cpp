#include "warp/warp_frame_copy.h"

#include <algorithm>

#include "runtime/picture_box.h"
#include "warp/frame_geometry.h"

namespace torvane {
namespace {

// Rows per band of a plain copy: at most this many bytes of 32-bit pixels.
// Wine reads the screen into a fresh buffer the size of the read, and its C
// library keeps freed buffers of up to 32 MiB for reuse: one read of a
// 3840 x 2160 screen left two screen-sized buffers (63 MiB) in the process
// for good. Bands of 1 MiB leave about 3 MiB, and read no slower.
constexpr std::int64_t kBandBytes = std::int64_t{1024} * 1024;

int BandRows(int width) {
  const std::int64_t rowBytes = static_cast<std::int64_t>(std::max(width, 1)) * 4;
  return static_cast<int>(std::max<std::int64_t>(kBandBytes / rowBytes, 1));
}

}  // namespace

void WarpFrameCopy(rt::PictureBox& target, HDC source, const PixelRect& area, double x, double y,
                   std::int32_t zoomPercent) {
  const FrameCopyPlan plan =
      PlanFrameCopy(target.ScaleWidth(), target.ScaleHeight(), zoomPercent, x, y);

  // Only the part of the source rectangle that lies inside the area is
  // copied; the rest of the target keeps what Cls restores. Blits from
  // outside a surface give undefined (on some systems black) pixels, and
  // the screen outside a monitor is another monitor or none.
  const ClippedCopy clip = source != nullptr ? ClipToArea(plan, area) : ClippedCopy{};

  // Cls, restricted to what the copy below will not cover.
  target.ClsAround(clip.Destination);
  SetStretchBltMode(target.hDC(), COLORONCOLOR);
  if (clip.Destination.Empty()) {
    return;
  }
  const PixelRect& to = clip.Destination;
  const PixelRect& from = clip.Source;
  if (to.Width != from.Width || to.Height != from.Height) {
    StretchBlt(target.hDC(), to.Left, to.Top, to.Width, to.Height, source, from.Left, from.Top,
               from.Width, from.Height, SRCCOPY);
    return;
  }
  // Same size: the stretch is a plain copy, and a plain copy may go in bands
  // with exactly the same result.
  const int band = BandRows(to.Width);
  for (int row = 0; row < to.Height; row += band) {
    const int rows = std::min(band, to.Height - row);
    StretchBlt(target.hDC(), to.Left, to.Top + row, to.Width, rows, source, from.Left,
               from.Top + row, from.Width, rows, SRCCOPY);
  }
}

}  // namespace torvane
