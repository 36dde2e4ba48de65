// The pictures, icons and pointer stored in the executable's resources.
// Each call loads a fresh copy, handed over in its owner; an empty owner
// when the resource cannot be loaded.
#pragma once

#include <windows.h>

#include <array>

#include "core/picture_scale.h"
#include "runtime/owned.h"

namespace rt {

// The DPIs stored pictures are drawn for, ascending.
inline constexpr std::array<int, 5> kDrawnDpis = {96, 120, 144, 168, 192};

// A bitmap stored once for each of kDrawnDpis, and its size in 96-DPI pixels.
struct DrawnBitmap {
  std::array<int, kDrawnDpis.size()> Ids;
  int Width;
  int Height;
};

// Bitmaps come as 24-bit bottom-up DIB sections, so their pixels can be read
// back unchanged. At `dpi` a picture is its 96-DPI size x dpi / 96, rounded:
// the one drawn for that scale, or a drawn one smoothly resampled to it.
OwnedBitmap LoadDrawnBitmap(const DrawnBitmap& picture, int dpi = torvane::kDesignDpi);
OwnedBitmap LoadSampleBitmap(int dpi = torvane::kDesignDpi);
OwnedBitmap LoadPreviewBitmap(int dpi = torvane::kDesignDpi);
// `size` in pixels: the image of that size, or the nearest one scaled to it.
OwnedIcon LoadDialogIcon(int size);
OwnedIcon LoadSaverIcon(int size);
// The pointer drawn for the scale (as bitmaps choose theirs, but never
// resampled), its hot spot at the fingertip.
OwnedCursor LoadHandCursor(int dpi = torvane::kDesignDpi);

// The same from another module, for example Torvane.scr loaded as a data file.
OwnedBitmap LoadDrawnBitmap(HMODULE module, const DrawnBitmap& picture,
                            int dpi = torvane::kDesignDpi);
OwnedBitmap LoadSampleBitmap(HMODULE module, int dpi = torvane::kDesignDpi);
OwnedBitmap LoadPreviewBitmap(HMODULE module, int dpi = torvane::kDesignDpi);
OwnedIcon LoadDialogIcon(HMODULE module, int size);
OwnedIcon LoadSaverIcon(HMODULE module, int size);
OwnedCursor LoadHandCursor(HMODULE module, int dpi = torvane::kDesignDpi);

}  // namespace rt
