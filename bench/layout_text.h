// The monitors' sizes as the bench's tables name a layout: "2560x1440,1024x768".
#pragma once

#include <string>
#include <vector>

#include "core/pixel_rect.h"

namespace measure {

inline std::string LayoutText(const std::vector<torvane::PixelRect>& monitors) {
  std::string layout;
  for (const torvane::PixelRect& monitor : monitors) {
    if (!layout.empty()) {
      layout += ',';
    }
    layout += std::to_string(monitor.Width);
    layout += 'x';
    layout += std::to_string(monitor.Height);
  }
  return layout;
}

}  // namespace measure
