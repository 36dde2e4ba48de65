// The image control: a windowless picture drawn by its form at its own
// size, cut to the control's rectangle.
#pragma once

#include <windows.h>

namespace rt {

class ImageControl {
 public:
  void SetPicture(HBITMAP bitmap) { picture_ = bitmap; }
  HBITMAP Picture() const { return picture_; }
  // Pixels, as the form holding it measures.
  void SetPosition(float left, float top);
  void SetSize(float width, float height);
  RECT Bounds() const;
  void Paint(HDC dc) const;

 private:
  HBITMAP picture_ = nullptr;
  float left_ = 0.0F;
  float top_ = 0.0F;
  float width_ = 0.0F;
  float height_ = 0.0F;
};

}  // namespace rt
