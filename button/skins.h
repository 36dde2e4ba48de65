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

// Win32 bitmaps, so in the Win32 layer's namespace; the faces they show
// are the portable button logic's.
namespace rt {

class Skins {
 public:
  // The set for `dpi`, shared with every other holder at that scale.
  static std::shared_ptr<const Skins> For(int dpi);
  explicit Skins(int dpi);

  int Dpi() const { return dpi_; }
  // nullptr for Picture::None, or a picture that could not be loaded.
  HBITMAP Of(torvane::Picture picture) const;

 private:
  int dpi_;
  std::array<OwnedBitmap, torvane::kFaces.size()> bitmaps_;
};

// A fresh copy of one face drawn for `dpi`; from another module, for example Torvane.scr loaded as
// a data file.
OwnedBitmap LoadFaceBitmap(HMODULE module, torvane::Picture picture, int dpi);
OwnedBitmap LoadFaceBitmap(torvane::Picture picture, int dpi = torvane::kDesignDpi);

}  // namespace rt
