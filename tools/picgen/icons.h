// The icons and the pointer: the dialog's small photograph, the saver's
// swirled desktop and the pointing hand.
#pragma once

#include "tools/picgen/formats.h"
#include "tools/picgen/image.h"

namespace picgen {

// 32 x 32 in 256 colours, cut from the sample landscape.
IconImage DrawDialogIcon(const FloatImage& landscape);

// A desktop turned by a swirl; `size` is 16 or 32.
IconImage DrawSaverIcon(int size);

// 32 x 32 monochrome, the hot spot at the tip of the index finger.
IconImage DrawHandPointer();

inline constexpr int kHandHotSpotX = 12;
inline constexpr int kHandHotSpotY = 10;

}  // namespace picgen
