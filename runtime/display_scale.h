// One window's display scale: its DPI and what follows from it, the twips
// in a pixel and the pixel height of a point size. Each top-level window of
// the program has its own, so every conversion names the scale it uses.
#pragma once

#include "runtime/picture_scale.h"

namespace torvane {

struct DisplayScale {
  int Dpi = kDesignDpi;

  // 1440 / DPI, kept fractional: 7.5 at 192 DPI, 8.57... at 168.
  [[nodiscard]] double TwipsPerPixel() const { return 1440.0 / Dpi; }
  // Twips to the nearest whole pixel (halves away from zero).
  [[nodiscard]] int Pixels(double twips) const;
  [[nodiscard]] double Twips(int pixels) const { return pixels * TwipsPerPixel(); }
  // A point is 20 twips: the character height of a font of `points`, in
  // pixels, rounded half to even (0 when it does not fit).
  [[nodiscard]] int FontPixels(double points) const;
  [[nodiscard]] double Points(int fontPixels) const { return fontPixels * TwipsPerPixel() / 20.0; }
  // A point in pixels at scale `from`, at this scale: the same place.
  [[nodiscard]] int FromScale(const DisplayScale& from, int pixels) const;

  friend bool operator==(const DisplayScale&, const DisplayScale&) = default;
};

}  // namespace torvane
