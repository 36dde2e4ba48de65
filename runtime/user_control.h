// The base of a user control: a child window whose face is a persistent
// image. Drawing goes into the image (PaintPicture, or through hDC), Refresh
// shows it, and the window repaints from it by itself. Windowless labels of
// the control's design lie over the image; their mouse events are theirs to
// pass on. Positions and sizes of the control are twips in its parent.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/display_scale.h"
#include "core/property_bag.h"
#include "runtime/font.h"
#include "runtime/label.h"
#include "runtime/persistent_image.h"
#include "runtime/window.h"

namespace rt {

// Key event arguments as a control receives them: the virtual key, and
// whether it is a held key's repeat.
struct KeyArgs {
  int KeyCode = 0;
  bool Repeat = false;
};

class UserControl : public Window {
 public:
  UserControl();
  ~UserControl() override;
  UserControl(const UserControl&) = delete;
  UserControl& operator=(const UserControl&) = delete;
  UserControl(UserControl&&) = delete;
  UserControl& operator=(UserControl&&) = delete;

  // Width and Height of the control, in twips.
  double Width() const { return width_; }
  double Height() const { return height_; }
  double Left() const { return design_.Left; }
  double Top() const { return design_.Top; }
  void Move(double left, double top, double width, double height);
  // Lays the control out again at its window's present scale: the same
  // twips, the pixels and pictures of the new scale.
  virtual void Rescale();

  // 1 twips, 3 pixels; other values are refused (false).
  bool SetScaleMode(int mode);
  int ScaleMode() const { return scaleMode_; }
  // The inner size in the current scale.
  double ScaleWidth() const;
  double ScaleHeight() const;

  // 1 opaque: the face image shows. 0 transparent: the parent's pixels show
  // instead and only the labels are drawn. Other values are refused.
  bool SetBackStyle(int style);
  int BackStyle() const { return backStyle_; }
  COLORREF BackColor() const { return backColor_; }

  HDC hDC() const { return image_.Dc(); }
  const PersistentImage& Image() const { return image_; }
  // Fills the image with the background colour.
  void Cls();
  // Shows the image on the screen now.
  void Refresh();
  // Copies the source rectangle of `picture` onto the destination rectangle,
  // stretching, in the current scale. An omitted destination size is the
  // source size; an omitted source x or y is 0; an omitted source size is
  // the picture's. False when nothing could be copied.
  bool PaintPicture(HBITMAP picture, double x1, double y1, std::optional<double> width1,
                    std::optional<double> height1, std::optional<double> x2 = std::nullopt,
                    std::optional<double> y2 = std::nullopt,
                    std::optional<double> width2 = std::nullopt,
                    std::optional<double> height2 = std::nullopt);

  // The host's font for its controls (the parent's WM_GETFONT, else the
  // system's GUI font), as a new object.
  std::shared_ptr<Font> AmbientFont() const;

  // Tells the host that a persisted property changed.
  std::function<void(std::string_view)> PropertyChanged;

 protected:
  // A child window of `parent` with a tab stop; it takes the focus on a
  // left press.
  bool CreateControl(HWND parent, double left, double top, double width, double height);
  void AddLabel(Label& label) { labels_.Add(label); }
  void RaisePropertyChanged(std::string_view name) const;

  virtual void UserControl_Resize() {}
  // Before the control is laid out again at a new scale.
  virtual void UserControl_ScaleChanged() {}
  virtual void UserControl_MouseDown(const MouseArgs&) {}
  virtual void UserControl_MouseMove(const MouseArgs&) {}
  virtual void UserControl_MouseUp(const MouseArgs&) {}
  // The keys that reach the control while it has the focus.
  virtual void UserControl_KeyDown(const KeyArgs&) {}
  virtual void UserControl_KeyUp(const KeyArgs&) {}
  virtual void UserControl_GotFocus() {}
  virtual void UserControl_LostFocus() {}
  // WM_GETOBJECT; nullopt leaves it to the system.
  virtual std::optional<LRESULT> UserControl_GetObject(WPARAM, LPARAM) { return std::nullopt; }
  // From the message loop, after PostDefaultAction.
  virtual void UserControl_DefaultAction() {}
  // An action asked for from outside (assistive technology) runs once the
  // caller has had its answer, as a click would come from the queue.
  void PostDefaultAction() const;

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  void ResizeImage();
  void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
  void OnKey(UINT message, WPARAM wParam, LPARAM lParam);
  double PixelsPerUnitX() const;
  double PixelsPerUnitY() const;

  PersistentImage image_;
  PersistentImage frame_;  // where a paint is composed
  LightweightLabels labels_;
  COLORREF backColor_ = GetSysColor(COLOR_BTNFACE);
  int backStyle_ = 1;
  int scaleMode_ = 1;
  torvane::DesignRect design_;  // as last placed
  double width_ = 0.0;
  double height_ = 0.0;
};

}  // namespace rt
