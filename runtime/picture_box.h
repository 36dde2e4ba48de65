// A picture box that measures in pixels and keeps a persistent image:
// drawing through hDC() goes into the image, a repaint shows it, and Cls()
// refills it from Picture (or the background colour) and schedules a repaint.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/pixel_rect.h"
#include "runtime/accessible.h"
#include "runtime/persistent_image.h"
#include "runtime/window.h"

namespace rt {

// What a box tells assistive technology instead of the system's answer for
// an unnamed client area: its name and role, and its states (none of
// focusable, focused and the like: a box takes no focus).
struct AccessibleDescription {
  std::optional<std::wstring> Name;
  std::optional<LONG> Role;
  LONG State = 0;
};

class PictureBox : public Window, private AccessibleSource {
 public:
  PictureBox() = default;
  // The window goes first: nothing may ask it for its description after.
  ~PictureBox() override { DestroyQuietly(); }
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;
  PictureBox(PictureBox&&) = delete;
  PictureBox& operator=(PictureBox&&) = delete;

  // Position and size in twips inside the parent's client area.
  bool Create(HWND parent, double left, double top, double width, double height,
              COLORREF backColour = GetSysColor(COLOR_BTNFACE));
  void Move(double left, double top, double width, double height);
  // The same in the parent's pixels, whatever its scale.
  void MoveInPixels(const torvane::PixelRect& place);

  HDC hDC() const { return image_.Dc(); }
  double ScaleWidth() const { return static_cast<double>(image_.Width()); }
  double ScaleHeight() const { return static_cast<double>(image_.Height()); }
  // Outer size in twips.
  double Width() const { return width_; }
  double Height() const { return height_; }

  void Cls();
  // The same as Cls for every pixel outside `keep`, which the caller is
  // about to draw over: the pixels inside are left as they are.
  void ClsAround(const torvane::PixelRect& keep);
  // Shows `next` (an image of the box's size) as the box's image, and takes
  // the one it showed in exchange: a new frame without a copy.
  void ShowImage(PersistentImage& next);
  // Shows `still` whatever its size, taking it, and lets the picture go: for
  // when the system refused an image of the box's size but one was already
  // made.
  void ShowStill(PersistentImage& still);
  // Picture = Image: the present image becomes the background Cls restores.
  void SetPictureFromImage();
  // Picture from a copy of a bitmap (drawn at its own size); the caller
  // keeps the bitmap and frees it.
  void SetPictureCopy(HBITMAP bitmap);
  void Refresh();
  void Invalidate();

  const PersistentImage& Image() const { return image_; }
  const PersistentImage& Picture() const { return picture_; }

  // Said to assistive technology from now on.
  void Describe(AccessibleDescription description) { described_ = std::move(description); }

  std::function<void(const MouseArgs&)> MouseDown;
  std::function<void(const MouseArgs&)> MouseMove;
  std::function<void(const MouseArgs&)> MouseUp;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  std::optional<std::wstring> AccessibleName() const override;
  std::optional<LONG> AccessibleRole() const override;
  std::optional<LONG> AccessibleState() const override;

  PersistentImage image_;
  PersistentImage picture_;
  COLORREF backColour_ = 0;
  double width_ = 0.0;
  double height_ = 0.0;
  std::optional<AccessibleDescription> described_;
  // Last: it may call back into the members above until it goes.
  AccessibleAnswer accessible_{*this};
};

}  // namespace rt
