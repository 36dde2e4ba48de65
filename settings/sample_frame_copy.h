// One frame of the dialog's live sample: the target shows the source
// shifted so that the point lands in the target's centre.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/pixel_rect.h"

// Win32 drawing, so in the Win32 layer's namespace beside the picture box.
namespace rt {

class PictureBox;

// Reads only inside `area` of the source (the whole sample picture); the
// point x, y is in the area's own pixels.
void WarpFrameCopy(PictureBox& target, HDC source, const torvane::PixelRect& area, double x,
                   double y, std::int32_t zoomPercent);

}  // namespace rt
