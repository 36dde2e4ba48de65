// The dialog's sample picture: a lake below forested hills and snowy
// mountains under a clouded sky, drawn to pass for a photograph.
#pragma once

#include "tools/picgen/image.h"

namespace picgen {

inline constexpr int kSampleWidth = 320;
inline constexpr int kSampleHeight = 240;

// Unrounded colours, so that pictures made from it (the icon) can resample
// before rounding. `scale` x 320 x 240 pixels, the same view in more detail.
FloatImage DrawLandscape(double scale = 1.0);

}  // namespace picgen
