// Which of the pictures drawn for several display scales serves a given DPI,
// the size it is shown at there, and the smooth resampling that makes a drawn
// picture that size when no drawn one fits exactly.
#pragma once

#include <cstdint>
#include <span>

namespace torvane {

// The design's pixels are pixels at this DPI.
inline constexpr int kDesignDpi = 96;

// `designSize` 96-DPI pixels at `dpi`: round(designSize x dpi / 96), at least 1.
int ScaledPictureSize(int designSize, int dpi);

// Of the DPIs pictures were drawn for (ascending, not empty): `dpi` itself,
// else the nearest larger one, else the largest. Shrinking a larger drawing
// keeps its detail; only past the largest must a picture be enlarged.
int ChooseDrawnDpi(std::span<const int> drawnDpis, int dpi);

// Rows of 24-bit pixels; `Stride` bytes from one row to the next.
struct PixelRows {
  std::uint8_t* Bits;
  int Width;
  int Height;
  int Stride;
};

// Fills `target` with `source` resampled to the target's size, each pixel
// a weighted mean of the source pixels under it (a tent filter at least one
// source pixel wide), so edges come out as blends rather than as repeated or
// dropped pixels. The same size copies the pixels unchanged. Both pictures
// must be stored in the same row order.
void ResampleSmooth(const PixelRows& source, const PixelRows& target);

}  // namespace torvane
