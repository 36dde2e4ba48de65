#include "tools/picgen/preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "tools/picgen/noise.h"
#include "warp/frame_geometry.h"
#include "warp/spring_model.h"

namespace picgen {
namespace {

constexpr std::int16_t kDensity = 3;
constexpr int kPreviewTicks = 104;
constexpr std::uint32_t kSeedWallpaper = 83;

struct Box {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

void Fill(Image& image, const Box& box, Rgb colour) {
  for (int y = std::max(box.Top, 0); y < std::min(box.Top + box.Height, image.Height); ++y) {
    for (int x = std::max(box.Left, 0); x < std::min(box.Left + box.Width, image.Width); ++x) {
      image.At(x, y) = colour;
    }
  }
}

// Top to bottom when `vertical`, else left to right.
void FillGradient(Image& image, const Box& box, Rgb from, Rgb to, bool vertical) {
  for (int y = box.Top; y < box.Top + box.Height; ++y) {
    for (int x = box.Left; x < box.Left + box.Width; ++x) {
      const double t = vertical ? static_cast<double>(y - box.Top) / box.Height
                                : static_cast<double>(x - box.Left) / box.Width;
      image.At(x, y) = Mix(from, to, t);
    }
  }
}

void DrawWallpaper(Image& desktop) {
  for (int y = 0; y < desktop.Height; ++y) {
    for (int x = 0; x < desktop.Width; ++x) {
      const double t = static_cast<double>(y) / desktop.Height;
      const double cloud = FractalNoise(x / 260.0, y / 260.0, 4, kSeedWallpaper);
      const Colour base = Lerp(Colour{40.0, 112.0, 178.0}, Colour{16.0, 128.0, 132.0}, t);
      desktop.At(x, y) = ToRgb(Lerp(base, Colour{150.0, 200.0, 220.0}, 0.35 * cloud * cloud));
    }
  }
}

void DrawDesktopIcons(Image& desktop) {
  constexpr std::array<Rgb, 4> kIconColours = {Hex(0xF2C94C), Hex(0x56A0E8), Hex(0xE8E8E0),
                                               Hex(0x6FBF5A)};
  for (std::size_t i = 0; i < kIconColours.size(); ++i) {
    const int top = 24 + static_cast<int>(i) * 86;
    Fill(desktop, {28, top, 44, 40}, kIconColours[i]);
    Fill(desktop, {28, top, 44, 6}, Mix(kIconColours[i], Hex(0xFFFFFF), 0.5));
    Fill(desktop, {20, top + 50, 60, 9}, Hex(0xFFFFFF));
  }
}

void DrawWindow(Image& desktop, const Box& frame, bool picture) {
  Fill(desktop, frame, Hex(0x0A3FB8));
  FillGradient(desktop, {frame.Left + 3, frame.Top + 3, frame.Width - 6, 26}, Hex(0x0058E6),
               Hex(0x3D95FF), false);
  Fill(desktop, {frame.Left + 12, frame.Top + 11, 150, 10}, Hex(0xFFFFFF));
  const int buttonsLeft = frame.Left + frame.Width - 3 - 3 * 25;
  for (int i = 0; i < 3; ++i) {
    Fill(desktop, {buttonsLeft + i * 25, frame.Top + 6, 21, 21},
         i == 2 ? Hex(0xE0503A) : Hex(0x3C7FF0));
    Fill(desktop, {buttonsLeft + i * 25 + 6, frame.Top + 15, 9, 3}, Hex(0xFFFFFF));
  }
  const Box body = {frame.Left + 3, frame.Top + 29, frame.Width - 6, frame.Height - 32};
  Fill(desktop, body, Hex(0xECE9D8));
  const Box content = {body.Left + 8, body.Top + 30, body.Width - 16, body.Height - 38};
  Fill(desktop, {body.Left + 8, body.Top + 7, 60, 16}, Hex(0xD6D2C2));
  Fill(desktop, {body.Left + 76, body.Top + 7, 60, 16}, Hex(0xD6D2C2));
  if (picture) {
    FillGradient(desktop, content, Hex(0xF6A34A), Hex(0x5A2A6E), true);
    Fill(desktop, {content.Left + content.Width / 2 - 30, content.Top + content.Height / 2, 60, 30},
         Hex(0xFFE08A));
    Fill(desktop,
         {content.Left, content.Top + content.Height * 2 / 3, content.Width, content.Height / 3},
         Hex(0x24364A));
    return;
  }
  Fill(desktop, content, Hex(0xFFFFFF));
  Random random(7);
  for (int y = content.Top + 12; y + 8 < content.Top + content.Height; y += 20) {
    const int length = static_cast<int>(random.Between(0.4, 0.95) * (content.Width - 24));
    Fill(desktop, {content.Left + 12, y, length, 8}, Hex(0x7A8294));
  }
}

void DrawTaskbar(Image& desktop) {
  constexpr int kHeight = 32;
  const int top = desktop.Height - kHeight;
  FillGradient(desktop, {0, top, desktop.Width, kHeight}, Hex(0x3A7BEA), Hex(0x1F4FC2), true);
  FillGradient(desktop, {0, top, 110, kHeight}, Hex(0x4DB04D), Hex(0x2E8A2E), true);
  Fill(desktop, {30, top + 11, 60, 10}, Hex(0xFFFFFF));
  Fill(desktop, {126, top + 4, 170, kHeight - 8}, Hex(0x3C6FE0));
  Fill(desktop, {desktop.Width - 110, top, 110, kHeight}, Hex(0x1290E8));
  Fill(desktop, {desktop.Width - 78, top + 11, 50, 10}, Hex(0xFFFFFF));
}

void CopyRect(const Image& source, const torvane::PixelRect& from, Image& target,
              const torvane::PixelRect& to) {
  for (int y = 0; y < to.Height; ++y) {
    for (int x = 0; x < to.Width; ++x) {
      target.At(to.Left + x, to.Top + y) = source.At(from.Left + x, from.Top + y);
    }
  }
}

}  // namespace

Image DrawDesktop() {
  Image desktop(kDesktopWidth, kDesktopHeight);
  DrawWallpaper(desktop);
  DrawDesktopIcons(desktop);
  DrawWindow(desktop, {170, 104, 470, 340}, false);
  DrawWindow(desktop, {520, 300, 410, 300}, true);
  DrawTaskbar(desktop);
  return desktop;
}

Image WarpDesktop(const Image& desktop, int ticks) {
  torvane::SpringState springs;
  springs.CentreX = static_cast<std::int16_t>(desktop.Width / 2);
  springs.CentreY = static_cast<std::int16_t>(desktop.Height / 2);
  torvane::InitialiseSprings(springs, kDensity);
  int copyX = springs.PixelX;
  int copyY = springs.PixelY;
  Image frame = desktop;
  Image next = desktop;
  for (int tick = 0; tick < ticks; ++tick) {
    // The restored snapshot, with the screen (the previous frame) copied over
    // it centred on the copy point, only where the source lies on the screen.
    const torvane::FrameCopyPlan plan =
        torvane::PlanFrameCopy(desktop.Width, desktop.Height, 100, copyX, copyY);
    const torvane::ClippedCopy copy = torvane::ClipToSource(plan, desktop.Width, desktop.Height);
    next = desktop;
    if (!copy.Source.Empty()) {
      CopyRect(frame, copy.Source, next, copy.Destination);
    }
    std::swap(frame, next);
    torvane::StepMotion(springs, kDensity);
    copyX = springs.PixelX;
    copyY = springs.PixelY;
  }
  return frame;
}

Image DrawPreview(double scale) {
  const Image warped = WarpDesktop(DrawDesktop(), kPreviewTicks);
  return ToImage(ResampleArea(ToFloatImage(warped), 0.0, 0.0, kDesktopWidth, kDesktopHeight,
                              static_cast<int>(std::lround(kPreviewWidth * scale)),
                              static_cast<int>(std::lround(kPreviewHeight * scale))));
}

}  // namespace picgen
