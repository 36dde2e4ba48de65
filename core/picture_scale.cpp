/*
 * Works out picture sizes for a DPI, picks which drawn version to start from, and resamples pixels
 * smoothly to a new size. ResampleSmooth asks AxisTaps for the weights of each axis once, then
 * applies them in two passes through a buffer of doubles, so values are rounded to bytes only at
 * the end.
 */
#include "core/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace torvane {
namespace {

constexpr int kChannels = 3;

// The source pixels that make one target pixel along an axis, with weights
// summing to one.
struct Taps {
  int First = 0;
  std::vector<double> Weights;
};

std::vector<Taps> AxisTaps(int sourceSize, int targetSize) {
  const double scale = static_cast<double>(targetSize) / sourceSize;
  // Shrinking widens the filter to cover every source pixel under the target one.
  const double radius = std::max(1.0, 1.0 / scale);
  std::vector<Taps> axis(static_cast<std::size_t>(targetSize));
  for (int t = 0; t < targetSize; ++t) {
    // The target pixel's centre in source coordinates. Going from 4 pixels to 2, pixel 0 has
    // centre 1.0 and radius 2, so its raw weights are 0.75, 0.75, 0.25 and 0.
    const double centre = (t + 0.5) / scale;
    const int first = std::max(0, static_cast<int>(std::floor(centre - radius - 0.5)));
    const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(centre + radius - 0.5)));
    Taps& taps = axis[static_cast<std::size_t>(t)];
    taps.First = first;
    double total = 0.0;
    for (int s = first; s <= last; ++s) {
      const double weight = std::max(0.0, 1.0 - std::abs(s + 0.5 - centre) / radius);
      taps.Weights.push_back(weight);
      total += weight;
    }
    for (double& weight : taps.Weights) {
      // The raw weights need not sum to one (1.75 in that example), and taps are cut off at the
      // borders; undivided, they would change the brightness.
      weight /= total;
    }
  }
  return axis;
}

}  // namespace

int ScaledPictureSize(int designSize, int dpi) {
  // Adding half the divisor first rounds to nearest, and the 64-bit product cannot overflow from
  // two ints. The result is at least 1.
  const long long scaled = (static_cast<long long>(designSize) * dpi + kDesignDpi / 2) / kDesignDpi;
  return static_cast<int>(std::max(1LL, scaled));
}

int ChooseDrawnDpi(std::span<const int> drawnDpis, int dpi) {
  // The list must be ascending and not empty. From 96, 120, 144, 168 and 192, a DPI of 130 picks
  // 144, and 240 falls back to 192.
  const auto larger = std::lower_bound(drawnDpis.begin(), drawnDpis.end(), dpi);
  return larger != drawnDpis.end() ? *larger : drawnDpis.back();
}

void ResampleSmooth(const PixelRows& source, const PixelRows& target) {
  const std::vector<Taps> across = AxisTaps(source.Width, target.Width);
  const std::vector<Taps> down = AxisTaps(source.Height, target.Height);

  // Across first, into source rows of target width, then down.
  const std::size_t rowValues = static_cast<std::size_t>(target.Width) * kChannels;
  std::vector<double> narrowed(rowValues * static_cast<std::size_t>(source.Height));
  for (int y = 0; y < source.Height; ++y) {
    // Stride is the byte step from one row to the next, so it may exceed Width * 3.
    const std::uint8_t* row = source.Bits + static_cast<std::ptrdiff_t>(y) * source.Stride;
    double* out = narrowed.data() + rowValues * static_cast<std::size_t>(y);
    for (int x = 0; x < target.Width; ++x) {
      const Taps& taps = across[static_cast<std::size_t>(x)];
      for (std::size_t i = 0; i < taps.Weights.size(); ++i) {
        const std::uint8_t* pixel =
            row + static_cast<std::ptrdiff_t>(taps.First + static_cast<int>(i)) * kChannels;
        for (int c = 0; c < kChannels; ++c) {
          out[x * kChannels + c] += taps.Weights[i] * pixel[c];
        }
      }
    }
  }
  for (int y = 0; y < target.Height; ++y) {
    const Taps& taps = down[static_cast<std::size_t>(y)];
    std::uint8_t* out = target.Bits + static_cast<std::ptrdiff_t>(y) * target.Stride;
    for (std::size_t v = 0; v < rowValues; ++v) {
      double value = 0.0;
      for (std::size_t i = 0; i < taps.Weights.size(); ++i) {
        value +=
            taps.Weights[i] * narrowed[rowValues * (static_cast<std::size_t>(taps.First) + i) + v];
      }
      out[v] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    }
  }
}

}  // namespace torvane
