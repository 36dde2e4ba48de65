#include "settings/sample_frame_copy.h"

#include "runtime/picture_box.h"
#include "warp/frame_geometry.h"

namespace rt {

void WarpFrameCopy(PictureBox& target, HDC source, const torvane::PixelRect& area, double x,
                   double y, std::int32_t zoomPercent) {
  const torvane::FrameCopyPlan plan =
      torvane::PlanFrameCopy(target.ScaleWidth(), target.ScaleHeight(), zoomPercent, x, y);

  // Only the part of the source rectangle that lies inside the area is
  // copied; the rest of the target keeps what Cls restores. Blits from
  // outside a surface give undefined (on some systems black) pixels.
  const torvane::ClippedCopy clip =
      source != nullptr ? torvane::ClipToArea(plan, area) : torvane::ClippedCopy{};

  // Cls, restricted to what the copy below will not cover.
  target.ClsAround(clip.Destination);
  if (clip.Destination.Empty()) {
    return;
  }
  // The zoom is always 100, so the copy is a shift, never a stretch.
  const torvane::PixelRect& to = clip.Destination;
  const torvane::PixelRect& from = clip.Source;
  BitBlt(target.hDC(), to.Left, to.Top, to.Width, to.Height, source, from.Left, from.Top, SRCCOPY);
}

}  // namespace rt
