// Owners for the system's handles, so every handle the program makes is
// freed once, on every path, by the object that made it.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <utility>

#include "core/pixel_rect.h"
#include "runtime/system_api.h"

namespace rt {

// A handle that this object alone frees, with `Free`, when it goes or is
// replaced. Move-only.
template <typename Handle, auto Free>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : handle_(other.Release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Frees the handle held, then holds `handle`.
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) Free(handle_);
    handle_ = handle;
  }
  // Gives the handle up without freeing it.
  Handle Release() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_ = nullptr;
};

namespace owned_detail {
inline void DeleteGdiObject(HGDIOBJ object) { ::DeleteObject(object); }
inline void DeleteMemoryDc(HDC dc) { ::DeleteDC(dc); }
inline void DestroyIconHandle(HICON icon) { ::DestroyIcon(icon); }
inline void DestroyCursorHandle(HCURSOR cursor) { ::DestroyCursor(cursor); }
inline void CloseKernelHandle(HANDLE handle) { ::CloseHandle(handle); }
inline void ReleaseScreenDc(HDC dc) { ::ReleaseDC(nullptr, dc); }
inline void ReleaseInterface(IUnknown* object) { object->Release(); }
}  // namespace owned_detail

using OwnedBitmap = Owned<HBITMAP, owned_detail::DeleteGdiObject>;
using OwnedFont = Owned<HFONT, owned_detail::DeleteGdiObject>;
using OwnedMemoryDc = Owned<HDC, owned_detail::DeleteMemoryDc>;
using OwnedIcon = Owned<HICON, owned_detail::DestroyIconHandle>;
using OwnedCursor = Owned<HCURSOR, owned_detail::DestroyCursorHandle>;
using OwnedKernelHandle = Owned<HANDLE, owned_detail::CloseKernelHandle>;
// A COM object's reference, given back with Release.
template <typename Interface>
using OwnedInterface = Owned<Interface*, owned_detail::ReleaseInterface>;
// The screen's DC taken straight from the system for a reading of its own
// (its scale, say): not the saver's screen DC, which the system table gives.
using ScreenReadingDc = Owned<HDC, owned_detail::ReleaseScreenDc>;

// An object selected into a DC while this lives; the DC's previous object is
// put back when it ends, so the object can then be freed. Move-only.
class Selection {
 public:
  Selection() = default;
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
  ~Selection() { Reset(); }
  Selection(Selection&& other) noexcept
      : dc_(other.dc_), previous_(std::exchange(other.previous_, nullptr)) {}
  Selection& operator=(Selection&& other) noexcept {
    if (this != &other) {
      Reset();
      dc_ = other.dc_;
      previous_ = std::exchange(other.previous_, nullptr);
    }
    return *this;
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  // Puts the previous object back now.
  void Reset() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) ::SelectObject(dc_, previous_);
    previous_ = nullptr;
  }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// A window's DC (the screen's for no window), taken through the system table
// and released to the same window when this goes. Move-only.
class WindowDc {
 public:
  WindowDc() = default;
  explicit WindowDc(HWND window) : window_(window), dc_(System().GetDC(window)) {}
  ~WindowDc() { Reset(); }
  WindowDc(WindowDc&& other) noexcept
      : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
  WindowDc& operator=(WindowDc&& other) noexcept {
    if (this != &other) {
      Reset();
      window_ = other.window_;
      dc_ = std::exchange(other.dc_, nullptr);
    }
    return *this;
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }
  void Reset() {
    if (dc_ != nullptr) System().ReleaseDC(window_, std::exchange(dc_, nullptr));
  }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// The DC of one WM_PAINT of a window and the area to paint; the paint ends
// when this goes.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  ~PaintDc() { ::EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;

  HDC Get() const { return dc_; }
  const RECT& Area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// A memory DC compatible with `like` holding `bitmap` for its lifetime: the
// source of a blit of a stored picture.
class BitmapDc {
 public:
  BitmapDc(HDC like, HBITMAP bitmap)
      : dc_(::CreateCompatibleDC(like)), selection_(dc_.Get(), bitmap) {}
  HDC Get() const { return dc_.Get(); }
  explicit operator bool() const { return static_cast<bool>(dc_); }

 private:
  OwnedMemoryDc dc_;
  Selection selection_;  // declared after the DC: deselected before it is deleted
};

// Copies `from` of `bitmap` onto `to` of `target`, stretched where the two
// sizes differ (colour on colour: no pixels blended). False when nothing
// was copied.
inline bool DrawBitmap(HDC target, const torvane::PixelRect& to, HBITMAP bitmap,
                       const torvane::PixelRect& from) {
  const BitmapDc source(target, bitmap);
  if (!source) {
    return false;
  }
  if (to.Width == from.Width && to.Height == from.Height) {
    return ::BitBlt(target, to.Left, to.Top, to.Width, to.Height, source.Get(), from.Left, from.Top,
                    SRCCOPY) != FALSE;
  }
  ::SetStretchBltMode(target, COLORONCOLOR);
  return ::StretchBlt(target, to.Left, to.Top, to.Width, to.Height, source.Get(), from.Left,
                      from.Top, from.Width, from.Height, SRCCOPY) != FALSE;
}

}  // namespace rt
