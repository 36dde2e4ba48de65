#include "saver/monitor_warp.h"

#include <utility>

#include "core/pixel_rect.h"
#include "runtime/banded_copy.h"
#include "warp/frame_compose.h"
#include "warp/frame_geometry.h"

bool MonitorWarp::Create(HWND parent, std::function<void(const rt::MouseArgs&)> mouseDown) {
  Box.MouseDown = std::move(mouseDown);
  return Box.Create(parent, 0, 0, 0, 0);
}

void MonitorWarp::Reshape(const torvane::MonitorScreen& screen, rt::PersistentImage& snapshot) {
  Layout = screen;
  const torvane::PixelRect& box = Layout.Box;
  Box.MoveInPixels(box);
  if (snapshot.Valid() &&
      (Box.Image().Width() != box.Width || Box.Image().Height() != box.Height)) {
    // The system refused the frame's image: the snapshot shows, still, and
    // the image frames were made in before goes too, so that no tick copies
    // into a frame that could never be shown.
    Box.ShowStill(snapshot);
    rt::PersistentImage().Swap(next_);
    return;
  }
  BitBlt(Box.hDC(), 0, 0, box.Width, box.Height, snapshot.Dc(), 0, 0, SRCCOPY);
  Box.SetPictureFromImage();
  next_.Resize(box.Width, box.Height, 0, true);
  Box.Invalidate();
}

void MonitorWarp::Draw(std::int32_t zoomPercent) {
  const rt::PersistentImage& shown = Box.Image();
  const rt::PersistentImage& snapshot = Box.Picture();
  if (!next_.Valid() || !snapshot.Valid()) {
    return;  // a still monitor
  }
  const torvane::FrameCopyPlan plan = torvane::PlanFrameCopy(Box.ScaleWidth(), Box.ScaleHeight(),
                                                             zoomPercent, CopyPoint.X, CopyPoint.Y);
  if (torvane::FrameStandsStill(plan)) {
    return;
  }
  // Blits between the memory images: under Wine they took 0.80 to 0.91 of
  // the time of our own row copies for the same pixels.
  const torvane::NextFrameCopies copies = torvane::PlanNextFrame(plan);
  const torvane::PixelRect& to = copies.Moved.Destination;
  const torvane::PixelRect& from = copies.Moved.Source;
  if (!to.Empty()) {
    BitBlt(next_.Dc(), to.Left, to.Top, to.Width, to.Height, shown.Dc(), from.Left, from.Top,
           SRCCOPY);
  }
  for (int i = 0; i < copies.Strips.Count; ++i) {
    const torvane::PixelRect& strip = copies.Strips.Strips[static_cast<std::size_t>(i)];
    BitBlt(next_.Dc(), strip.Left, strip.Top, strip.Width, strip.Height, snapshot.Dc(), strip.Left,
           strip.Top, SRCCOPY);
  }
  Box.ShowImage(next_);
}

std::unique_ptr<rt::PersistentImage> TakeSnapshot(
    const torvane::PixelRect& area, HDC screen,
    const std::vector<std::unique_ptr<MonitorWarp>>& earlier) {
  auto snapshot = std::make_unique<rt::PersistentImage>();
  if (!snapshot->Resize(area.Width, area.Height, GetSysColor(COLOR_BTNFACE), false)) {
    return snapshot;
  }
  // Only a monitor with a kept desktop covers; an empty place covers nothing.
  std::vector<torvane::PixelRect> covered;
  covered.reserve(earlier.size());
  for (const auto& monitor : earlier) {
    covered.push_back(monitor->Box.Picture().Valid() ? monitor->Layout.Area : torvane::PixelRect{});
  }
  if (screen != nullptr) {
    for (const torvane::PixelRect& part : torvane::UncoveredParts(area, covered)) {
      rt::CopyInBands(snapshot->Dc(),
                      {part.Left - area.Left, part.Top - area.Top, part.Width, part.Height}, screen,
                      part.Left, part.Top);
    }
  }
  for (const torvane::KeptPart& part : torvane::KeptParts(area, covered)) {
    const MonitorWarp& from = *earlier[part.From];
    const torvane::PixelRect& on = part.OnScreen;
    BitBlt(snapshot->Dc(), on.Left - area.Left, on.Top - area.Top, on.Width, on.Height,
           from.Box.Picture().Dc(), on.Left - from.Layout.Area.Left, on.Top - from.Layout.Area.Top,
           SRCCOPY);
  }
  return snapshot;
}
