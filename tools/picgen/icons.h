// The icons and the pointer: the dialog's small photograph, the saver's
// swirled desktop and the pointing hand.
#pragma once

#include "tools/picgen/formats.h"
#include "tools/picgen/image.h"

namespace picgen {

// `size` x `size` in 256 colours, cut from the sample landscape (of any scale).
IconImage DrawDialogIcon(const FloatImage& landscape, int size);

// A desktop turned by a swirl, `size` x `size`.
IconImage DrawSaverIcon(int size);

// `size` x `size` monochrome, the hot spot at the tip of the index finger
// (at 32, the one below).
IconImage DrawHandPointer(int size);

inline constexpr int kHandHotSpotX = 12;
inline constexpr int kHandHotSpotY = 10;

}  // namespace picgen
