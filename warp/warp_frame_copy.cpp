#include "warp/warp_frame_copy.h"

#include "runtime/picture_box.h"
#include "startup/marzul_b.h"
#include "warp/frame_geometry.h"

namespace torvane {
namespace {

// The surface a device context draws on: a memory DC's bitmap, or for the
// screen the virtual screen (whose origin may lie left of or above 0, 0).
RECT SourceSurface(HDC source) {
  if (GetObjectType(source) == OBJ_MEMDC) {
    BITMAP info{};
    if (GetObjectW(GetCurrentObject(source, OBJ_BITMAP), sizeof info, &info) != 0) {
      return RECT{0, 0, info.bmWidth, info.bmHeight};
    }
    return RECT{};
  }
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
              top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

void WarpFrameCopy(rt::PictureBox& target, HDC source, double x, double y) {
  const FrameCopyPlan plan =
      PlanFrameCopy(target.ScaleWidth(), target.ScaleHeight(), Marzul_B::ZoomPercent, x, y);

  // Only the part of the source rectangle that lies on the source surface
  // is copied; the rest of the target keeps what Cls restores. Blits from
  // outside a surface give undefined (on some systems black) pixels.
  ClippedCopy clip;
  if (source != nullptr) {
    const RECT surface = SourceSurface(source);
    FrameCopyPlan onSurface = plan;
    onSurface.SourceX -= surface.left;
    onSurface.SourceY -= surface.top;
    clip = ClipToSource(onSurface, surface.right - surface.left, surface.bottom - surface.top);
    clip.Source.Left += surface.left;
    clip.Source.Top += surface.top;
  }

  // Cls, restricted to what the copy below will not cover.
  target.ClsAround(clip.Destination);
  SetStretchBltMode(target.hDC(), COLORONCOLOR);
  if (!clip.Destination.Empty()) {
    StretchBlt(target.hDC(), clip.Destination.Left, clip.Destination.Top, clip.Destination.Width,
               clip.Destination.Height, source, clip.Source.Left, clip.Source.Top, clip.Source.Width,
               clip.Source.Height, SRCCOPY);
  }
}

}  // namespace torvane
