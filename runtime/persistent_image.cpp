#include "runtime/persistent_image.h"

#include <algorithm>
#include <utility>

#include "runtime/system_api.h"

namespace rt {

HBITMAP CreatePixelBitmap(int width, int height, std::uint32_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = System().CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bits != nullptr) {
    *bits = static_cast<std::uint32_t*>(pixels);
  }
  return bitmap;
}

template <typename Prepare>
bool PersistentImage::Make(int width, int height, Prepare prepare) {
  std::uint32_t* bits = nullptr;
  OwnedBitmap bitmap(CreatePixelBitmap(width, height, &bits));
  if (!bitmap) {
    return false;
  }
  OwnedMemoryDc dc(System().CreateCompatibleDC(nullptr));
  if (!dc) {
    return false;
  }
  Selection selection(dc.Get(), bitmap.Get());
  prepare(dc.Get());
  // The old image goes in the members' order: deselected, DC, bitmap.
  selection_ = std::move(selection);
  dc_ = std::move(dc);
  bitmap_ = std::move(bitmap);
  bits_ = bits;
  width_ = width;
  height_ = height;
  return true;
}

bool PersistentImage::Resize(int width, int height, COLORREF colour, bool keep) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (keep && Valid() && width == width_ && height == height_) {
    return true;
  }
  const bool keeping = keep && Valid();
  return Make(width, height, [&](HDC dc) {
    // Only what the kept picture will not cover needs the colour: a
    // screen-sized fill costs milliseconds at start-up.
    const int keptW = keeping ? std::min(width, width_) : 0;
    const int keptH = keeping ? std::min(height, height_) : 0;
    SetDCBrushColor(dc, colour);
    auto* const brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    const RECT right{keptW, 0, width, height};
    const RECT below{0, keptH, keptW, height};
    FillRect(dc, &right, brush);
    FillRect(dc, &below, brush);
    if (keptW > 0 && keptH > 0) {
      BitBlt(dc, 0, 0, keptW, keptH, Dc(), 0, 0, SRCCOPY);
    }
  });
}

bool PersistentImage::CopyFrom(const PersistentImage& other) {
  if (!other.Valid()) {
    return false;
  }
  if (!Valid() || width_ != other.width_ || height_ != other.height_) {
    // Every pixel is copied below, so the new image needs no fill first.
    if (!Make(other.width_, other.height_, [](HDC) {})) {
      return false;
    }
  }
  GdiFlush();
  std::copy(other.bits_, other.bits_ + static_cast<std::size_t>(width_) * height_, bits_);
  return true;
}

void PersistentImage::Swap(PersistentImage& other) noexcept {
  std::swap(selection_, other.selection_);
  std::swap(dc_, other.dc_);
  std::swap(bitmap_, other.bitmap_);
  std::swap(bits_, other.bits_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
}

COLORREF PersistentImage::PixelAt(int x, int y) const {
  if (!Valid() || x < 0 || y < 0 || x >= width_ || y >= height_) {
    return CLR_INVALID;
  }
  GdiFlush();
  const std::uint32_t p = bits_[static_cast<std::size_t>(y) * width_ + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void PersistentImage::CopyTo(HDC target, const RECT& area) const {
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, Dc(),
         area.left, area.top, SRCCOPY);
}

void PersistentImage::Fill(const RECT& area, COLORREF colour) const {
  if (!Valid()) {
    return;
  }
  // The DC's own brush: no GDI object is made per fill.
  SetDCBrushColor(Dc(), colour);
  FillRect(Dc(), &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace rt
