#include "saver/monitor_warp.h"

#include <utility>

#include "runtime/banded_copy.h"
#include "warp/frame_compose.h"
#include "warp/frame_geometry.h"

bool MonitorWarp::Create(HWND parent, std::function<void(const rt::MouseArgs&)> mouseDown) {
  Box.MouseDown = std::move(mouseDown);
  return Box.Create(parent, 0, 0, 0, 0);
}

void MonitorWarp::Reshape(const torvane::MonitorScreen& screen,
                          const rt::PersistentImage& snapshot) {
  Layout = screen;
  const torvane::PixelRect& box = Layout.Box;
  Box.MoveInPixels(box);
  BitBlt(Box.hDC(), 0, 0, box.Width, box.Height, snapshot.Dc(), 0, 0, SRCCOPY);
  Box.SetPictureFromImage();
  next_.Resize(box.Width, box.Height, 0, true);
  Box.Invalidate();
}

void MonitorWarp::Draw(std::int32_t zoomPercent) {
  const torvane::FrameCopyPlan plan = torvane::PlanFrameCopy(Box.ScaleWidth(), Box.ScaleHeight(),
                                                             zoomPercent, CopyPoint.X, CopyPoint.Y);
  const rt::PersistentImage& shown = Box.Image();
  const rt::PersistentImage& snapshot = Box.Picture();
  if (torvane::FrameStandsStill(plan) || !next_.Valid() || !snapshot.Valid()) {
    return;
  }
  const int w = shown.Width();
  const int h = shown.Height();
  // GDI may still hold drawing into these images in its batch.
  GdiFlush();
  torvane::ComposeFrame({next_.Bits(), next_.Width(), next_.Height()}, {shown.Pixels(), w, h},
                        {snapshot.Pixels(), snapshot.Width(), snapshot.Height()},
                        torvane::ClipToSource(plan, w, h));
  Box.ShowImage(next_);
}

std::unique_ptr<rt::PersistentImage> TakeSnapshot(
    const torvane::PixelRect& area, HDC screen,
    const std::vector<std::unique_ptr<MonitorWarp>>& earlier) {
  auto snapshot = std::make_unique<rt::PersistentImage>();
  if (!snapshot->Resize(area.Width, area.Height, GetSysColor(COLOR_BTNFACE), false)) {
    return snapshot;
  }
  if (screen != nullptr) {
    rt::CopyInBands(snapshot->Dc(), {0, 0, area.Width, area.Height}, screen, area.Left, area.Top);
  }
  std::vector<torvane::PixelRect> covered;
  covered.reserve(earlier.size());
  for (const auto& monitor : earlier) {
    covered.push_back(monitor->Layout.Area);
  }
  for (const torvane::KeptPart& part : torvane::KeptParts(area, covered)) {
    const MonitorWarp& from = *earlier[part.From];
    const torvane::PixelRect& on = part.OnScreen;
    if (from.Box.Picture().Valid()) {
      BitBlt(snapshot->Dc(), on.Left - area.Left, on.Top - area.Top, on.Width, on.Height,
             from.Box.Picture().Dc(), on.Left - from.Layout.Area.Left,
             on.Top - from.Layout.Area.Top, SRCCOPY);
    }
  }
  return snapshot;
}
