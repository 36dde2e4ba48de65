#include "runtime/resources.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "resources/resource_ids.h"
#include "runtime/system_api.h"

namespace rt {
namespace {

constexpr DrawnBitmap kSample = {
    {IDB_SAMPLE, IDB_SAMPLE_125, IDB_SAMPLE_150, IDB_SAMPLE_175, IDB_SAMPLE_200}, 320, 240};
constexpr DrawnBitmap kPreview = {
    {IDB_PREVIEW, IDB_PREVIEW_125, IDB_PREVIEW_150, IDB_PREVIEW_175, IDB_PREVIEW_200}, 152, 112};

constexpr int kPointerSize = 32;

HMODULE ThisProgram() { return GetModuleHandleW(nullptr); }

HANDLE LoadResourceImage(HMODULE module, int id, UINT type, int size, UINT flags) {
  return LoadImageW(module, MAKEINTRESOURCEW(id), type, size, size, flags);
}

OwnedBitmap LoadBitmapResource(HMODULE module, int id) {
  return OwnedBitmap(
      static_cast<HBITMAP>(LoadResourceImage(module, id, IMAGE_BITMAP, 0, LR_CREATEDIBSECTION)));
}

OwnedIcon LoadIconResource(HMODULE module, int id, int size) {
  return OwnedIcon(static_cast<HICON>(LoadResourceImage(module, id, IMAGE_ICON, size, 0)));
}

int RowBytes(int width) { return (width * 3 + 3) & ~3; }

// `drawn` resampled to width x height, as a fresh 24-bit bottom-up DIB section.
OwnedBitmap Resampled(HBITMAP drawn, int width, int height) {
  DIBSECTION source{};
  if (GetObjectW(drawn, sizeof source, &source) != static_cast<int>(sizeof source) ||
      source.dsBm.bmBitsPixel != 24 || source.dsBmih.biHeight < 0) {
    return {};
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, like the drawn ones
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  OwnedBitmap bitmap(
      System().CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
  if (!bitmap) {
    return {};
  }
  GdiFlush();
  torvane::ResampleSmooth({static_cast<std::uint8_t*>(source.dsBm.bmBits), source.dsBm.bmWidth,
                           source.dsBm.bmHeight, source.dsBm.bmWidthBytes},
                          {static_cast<std::uint8_t*>(pixels), width, height, RowBytes(width)});
  return bitmap;
}

}  // namespace

OwnedBitmap LoadDrawnBitmap(HMODULE module, const DrawnBitmap& picture, int dpi) {
  const int drawnDpi = torvane::ChooseDrawnDpi(kDrawnDpis, dpi);
  const auto index = static_cast<std::size_t>(
      std::distance(kDrawnDpis.begin(), std::find(kDrawnDpis.begin(), kDrawnDpis.end(), drawnDpi)));
  OwnedBitmap drawn = LoadBitmapResource(module, picture.Ids[index]);
  if (!drawn || drawnDpi == dpi) {
    return drawn;
  }
  return Resampled(drawn.Get(), torvane::ScaledPictureSize(picture.Width, dpi),
                   torvane::ScaledPictureSize(picture.Height, dpi));
}

OwnedBitmap LoadSampleBitmap(HMODULE module, int dpi) {
  return LoadDrawnBitmap(module, kSample, dpi);
}
OwnedBitmap LoadPreviewBitmap(HMODULE module, int dpi) {
  return LoadDrawnBitmap(module, kPreview, dpi);
}

OwnedIcon LoadDialogIcon(HMODULE module, int size) {
  return LoadIconResource(module, IDI_TORVANE, size);
}

OwnedIcon LoadSaverIcon(HMODULE module, int size) {
  return LoadIconResource(module, IDI_SAVER, size);
}

OwnedCursor LoadHandCursor(HMODULE module, int dpi) {
  // A drawn size, never one the system stretches to: a one-bit pointer
  // cannot blend, and stretching moves the fingertip off the hot spot.
  const int size =
      torvane::ScaledPictureSize(kPointerSize, torvane::ChooseDrawnDpi(kDrawnDpis, dpi));
  return OwnedCursor(
      static_cast<HCURSOR>(LoadResourceImage(module, IDC_HAND_POINTER, IMAGE_CURSOR, size, 0)));
}

OwnedBitmap LoadDrawnBitmap(const DrawnBitmap& picture, int dpi) {
  return LoadDrawnBitmap(ThisProgram(), picture, dpi);
}
OwnedBitmap LoadSampleBitmap(int dpi) { return LoadSampleBitmap(ThisProgram(), dpi); }
OwnedBitmap LoadPreviewBitmap(int dpi) { return LoadPreviewBitmap(ThisProgram(), dpi); }
OwnedIcon LoadDialogIcon(int size) { return LoadDialogIcon(ThisProgram(), size); }
OwnedIcon LoadSaverIcon(int size) { return LoadSaverIcon(ThisProgram(), size); }
OwnedCursor LoadHandCursor(int dpi) { return LoadHandCursor(ThisProgram(), dpi); }

}  // namespace rt
