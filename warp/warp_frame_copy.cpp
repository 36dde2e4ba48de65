#include "warp/warp_frame_copy.h"

#include <algorithm>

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
  // Under Wine each GetSystemMetrics call asks the display driver (about
  // 0.06 ms; four of them were a sixteenth of a 1024 x 768 frame). The
  // extent changes only with the display mode, so it is looked up again once
  // a second.
  static RECT screen{};
  static ULONGLONG lookedUpAt = 0;
  static bool known = false;
  const ULONGLONG now = GetTickCount64();
  if (!known || now - lookedUpAt >= 1000) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    screen = RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                  top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    lookedUpAt = now;
    known = true;
  }
  return screen;
}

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
