// The six state pictures as bitmaps, drawn for one scale. Every button on a
// form shows the same skin, so the buttons at one scale share one set: it is
// loaded when the first of them needs it and freed with the last.
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "button/faces.h"
#include "core/picture_scale.h"
#include "runtime/owned.h"

namespace torvane {

class Skins {
 public:
  // The set for `dpi`, shared with every other holder at that scale.
  static std::shared_ptr<const Skins> For(int dpi);
  explicit Skins(int dpi);

  int Dpi() const { return dpi_; }
  // nullptr for Picture::None, or a picture that could not be loaded.
  HBITMAP Of(Picture picture) const;

 private:
  int dpi_;
  std::array<rt::OwnedBitmap, kFaces.size()> bitmaps_;
};

// A fresh copy of one face drawn for `dpi`, which the caller owns; from
// another module, for example Torvane.scr loaded as a data file.
HBITMAP LoadFaceBitmap(HMODULE module, Picture picture, int dpi);
HBITMAP LoadFaceBitmap(Picture picture, int dpi = kDesignDpi);

}  // namespace torvane
