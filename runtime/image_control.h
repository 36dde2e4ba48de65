// The image control: a windowless picture drawn by its form at its own
// size, cut to the control's rectangle.
#pragma once

#include <windows.h>

#include <utility>

#include "runtime/owned.h"

namespace rt {

class ImageControl {
 public:
  // The control keeps the picture and frees it when it goes or another
  // replaces it.
  void SetPicture(OwnedBitmap picture) { picture_ = std::move(picture); }
  HBITMAP Picture() const { return picture_.Get(); }
  // Pixels, as the form holding it measures.
  void SetPosition(float left, float top);
  void SetSize(float width, float height);
  RECT Bounds() const;
  void Paint(HDC dc) const;

 private:
  OwnedBitmap picture_;
  float left_ = 0.0F;
  float top_ = 0.0F;
  float width_ = 0.0F;
  float height_ = 0.0F;
};

}  // namespace rt
