// An off-screen picture with its own device context: what a form or picture
// box draws goes here, and every repaint shows it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "runtime/owned.h"

namespace rt {

// A 32-bit top-down DIB section (0x00RRGGBB rows); its pixels through `bits`.
HBITMAP CreatePixelBitmap(int width, int height, std::uint32_t** bits = nullptr);

class PersistentImage {
 public:
  PersistentImage() = default;
  ~PersistentImage() = default;
  PersistentImage(const PersistentImage&) = delete;
  PersistentImage& operator=(const PersistentImage&) = delete;

  // A fresh image of the given size filled with `colour`; what fits of the
  // old content is kept when `keep` is set.
  bool Resize(int width, int height, COLORREF colour, bool keep);
  // A copy of another image, same size and pixels.
  bool CopyFrom(const PersistentImage& other);
  // Exchanges the two images, handles and all: nothing is copied.
  void Swap(PersistentImage& other) noexcept;

  HDC Dc() const { return dc_.Get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Valid() const { return static_cast<bool>(dc_); }
  // Pixel access for tests and checks: 0x00RRGGBB rows, top-down.
  const std::uint32_t* Pixels() const { return bits_; }
  COLORREF PixelAt(int x, int y) const;

  void Fill(const RECT& area, COLORREF colour) const;
  // Copies `area` of the image to the same place of `target` (a repaint).
  void CopyTo(HDC target, const RECT& area) const;

 private:
  // A new image of the given size, handed to `prepare` while this one is
  // still as it was, then put in its place.
  template <typename Prepare>
  bool Make(int width, int height, Prepare prepare);

  // In this order, so that the bitmap is deselected, then the DC deleted,
  // then the bitmap.
  OwnedBitmap bitmap_;
  OwnedMemoryDc dc_;
  Selection selection_;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace rt
