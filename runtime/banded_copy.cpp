#include "runtime/banded_copy.h"

#include <algorithm>
#include <cstdint>

namespace rt {
namespace {

constexpr std::int64_t kBandBytes = std::int64_t{1024} * 1024;

int BandRows(int width) {
  const std::int64_t rowBytes = static_cast<std::int64_t>(std::max(width, 1)) * 4;
  return static_cast<int>(std::max<std::int64_t>(kBandBytes / rowBytes, 1));
}

}  // namespace

void CopyInBands(HDC target, const torvane::PixelRect& to, HDC source, int sourceLeft,
                 int sourceTop) {
  const int band = BandRows(to.Width);
  for (int row = 0; row < to.Height; row += band) {
    const int rows = std::min(band, to.Height - row);
    StretchBlt(target, to.Left, to.Top + row, to.Width, rows, source, sourceLeft, sourceTop + row,
               to.Width, rows, SRCCOPY);
  }
}

}  // namespace rt
