#include "runtime/image_control.h"

#include <algorithm>
#include <cmath>

namespace rt {

void ImageControl::SetPosition(float left, float top) {
  left_ = left;
  top_ = top;
}

void ImageControl::SetSize(float width, float height) {
  width_ = width;
  height_ = height;
}

RECT ImageControl::Bounds() const {
  const LONG left = std::lround(left_);
  const LONG top = std::lround(top_);
  return RECT{left, top, left + std::lround(width_), top + std::lround(height_)};
}

void ImageControl::Paint(HDC dc) const {
  BITMAP info{};
  if (!picture_ || GetObjectW(picture_.Get(), sizeof info, &info) == 0) {
    return;
  }
  const RECT r = Bounds();
  const int w = std::min<int>(info.bmWidth, r.right - r.left);
  const int h = std::min<int>(info.bmHeight, r.bottom - r.top);
  if (w <= 0 || h <= 0) {
    return;
  }
  DrawBitmap(dc, torvane::PixelRect{r.left, r.top, w, h}, picture_.Get(),
             torvane::PixelRect{0, 0, w, h});
}

}  // namespace rt
