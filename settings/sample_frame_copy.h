// One frame of the dialog's live sample: the target shows the source
// shifted so that the point lands in the target's centre.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/pixel_rect.h"

namespace rt {
class PictureBox;
}

namespace torvane {

// Reads only inside `area` of the source (the whole sample picture); the
// point x, y is in the area's own pixels.
void WarpFrameCopy(rt::PictureBox& target, HDC source, const PixelRect& area, double x, double y,
                   std::int32_t zoomPercent);

}  // namespace torvane
