// The still shown in the system's preview area: a desktop after some ticks of
// the saver's warp, reduced to the preview's size.
#pragma once

#include "tools/picgen/image.h"

namespace picgen {

inline constexpr int kPreviewWidth = 152;
inline constexpr int kPreviewHeight = 112;

inline constexpr int kDesktopWidth = 1024;
inline constexpr int kDesktopHeight = 768;

// A plain desktop: wallpaper, icons, two windows and a taskbar.
Image DrawDesktop();

// The saver's picture after `ticks` timer ticks over `desktop`.
Image WarpDesktop(const Image& desktop, int ticks);

// `scale` x 152 x 112 pixels, the same desktop reduced less.
Image DrawPreview(double scale = 1.0);

}  // namespace picgen
