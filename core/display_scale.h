// One window's display scale: its DPI and what follows from it, the twips
// in a pixel and the pixel height of a point size. Each top-level window of
// the program has its own, so every conversion names the scale it uses.
#pragma once

#include "core/picture_scale.h"
#include "core/pixel_rect.h"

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

// A control's place in its parent as the design gives it, in twips: kept so
// that the control can be placed again at another scale.
struct DesignRect {
  double Left = 0.0;
  double Top = 0.0;
  double Width = 0.0;
  double Height = 0.0;
  [[nodiscard]] PixelRect At(const DisplayScale& scale) const {
    return PixelRect{scale.Pixels(Left), scale.Pixels(Top), scale.Pixels(Width),
                     scale.Pixels(Height)};
  }
};

}  // namespace torvane
