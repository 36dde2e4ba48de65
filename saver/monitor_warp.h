// The effect on one monitor, in the shape of a screen-grab hack: Reshape
// takes the monitor's place and shows its snapshot, Draw makes the next
// frame from the frame on show and shows it. It never reads the screen;
// the host takes the snapshots and owns the timer, the input and the flags.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/persistent_image.h"
#include "runtime/picture_box.h"
#include "warp/monitor_layout.h"
#include "warp/spring_model.h"

class MonitorWarp {
 public:
  bool Create(HWND parent, std::function<void(const rt::MouseArgs&)> mouseDown);

  // Moves the box over `screen` and shows `snapshot` (the screen's size) as
  // both the frame on show and the background the move uncovers; where the
  // system refuses the box an image of that size, the snapshot alone, still,
  // and Draw does nothing for the monitor.
  void Reshape(const torvane::MonitorScreen& screen, rt::PersistentImage& snapshot);
  // The next frame, centred on CopyPoint: one pass over the pixels into the
  // second image, which is then shown. A frame that would equal the one on
  // show is neither made nor shown.
  void Draw(std::int32_t zoomPercent);

  rt::PictureBox Box;
  torvane::MonitorScreen Layout;
  torvane::PixelPoint CopyPoint;

 private:
  rt::PersistentImage next_;
};

// The desktop of `area` for a new snapshot: the screen as it is, except
// where one of the `earlier` monitors already covered it, whose kept
// desktop goes there instead (the screen there shows the saver's window).
// The screen is read in bands, which keeps Wine's read buffers small.
std::unique_ptr<rt::PersistentImage> TakeSnapshot(
    const torvane::PixelRect& area, HDC screen,
    const std::vector<std::unique_ptr<MonitorWarp>>& earlier);
