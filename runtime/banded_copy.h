// A plain copy between device contexts in bands of rows. Wine reads a
// screen into a fresh buffer the size of the read, and its C library keeps
// freed buffers of up to 32 MiB for reuse: one read of a 3840 x 2160 screen
// left two screen-sized buffers (63 MiB) in the process for good. Bands of
// 1 MiB leave about 3 MiB, read no slower, and give the same pixels.
#pragma once

#include <windows.h>

#include "core/pixel_rect.h"

namespace rt {

// Copies the `to` size from (sourceLeft, sourceTop) of `source` to `to` of
// `target`, at most 1 MiB of 32-bit pixels a band.
void CopyInBands(HDC target, const torvane::PixelRect& to, HDC source, int sourceLeft,
                 int sourceTop);

}  // namespace rt
