#include "warp/warp_frame_copy.h"

#include "runtime/banded_copy.h"
#include "runtime/picture_box.h"
#include "warp/frame_geometry.h"

namespace torvane {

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
  rt::CopyInBands(target.hDC(), to, source, from.Left, from.Top);
}

}  // namespace torvane
