/*
 * Keeps a control's face in an off-screen image and shows it through a child window. Drawing
 * changes image_; WM_PAINT composes the image, or the parent's picture, with the labels in frame_
 * and copies the result to the screen. OnMessage turns window messages into the virtual
 * UserControl_ hooks. The place is held in twips in design_, from which Move and Rescale get the
 * pixels, and ResizeImage then fits the image, width_ and height_ to the client area.
 */
#include "runtime/user_control.h"

#include <algorithm>

#include "core/scale_rect.h"
#include "runtime/app_screen.h"
#include "runtime/owned.h"
#include "runtime/window_dpi.h"

namespace rt {
namespace {

constexpr UINT kDefaultAction = WM_APP + 1;

}  // namespace

UserControl::UserControl() = default;

// The window must go while labels_ and the images still exist, since DestroyWindow sends messages
// that OnMessage handles. The derived part is gone by now, so a hook called meanwhile is this
// class's own empty one.
UserControl::~UserControl() { DestroyQuietly(); }

bool UserControl::CreateControl(HWND parent, double left, double top, double width, double height) {
  // Set before the window is made, because creation already sends WM_SIZE and a UserControl_Resize
  // handler may read Left or Top. The scale is the parent's, as there is no window yet.
  design_ = {left, top, width, height};
  const torvane::PixelRect place = design_.At(ScaleOf(parent));
  return CreateWindowFor(0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, L"", place.Left,
                         place.Top, place.Width, place.Height, parent);
}

void UserControl::Move(double left, double top, double width, double height) {
  design_ = {left, top, width, height};
  const torvane::PixelRect place = design_.At(ScaleOf(hWnd()));
  SetWindowPos(hWnd(), nullptr, place.Left, place.Top, place.Width, place.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void UserControl::Rescale() {
  if (hWnd() == nullptr) {
    return;
  }
  // Runs first so that a derived class can renew what depends on the scale before Move, whose
  // WM_SIZE reaches UserControl_Resize before SetWindowPos returns.
  UserControl_ScaleChanged();
  labels_.SetContainer(hWnd());
  RECT before{};
  GetClientRect(hWnd(), &before);
  Move(design_.Left, design_.Top, design_.Width, design_.Height);
  RECT after{};
  GetClientRect(hWnd(), &after);
  // The same pixel size sends no WM_SIZE; the face is drawn anew all the same.
  if (EqualRect(&before, &after) != FALSE) {
    ResizeImage();
    UserControl_Resize();
  }
}

// Mode 3 counts in pixels, mode 1 in twips: at 96 dpi, with 15 twips to a pixel, the factor is
// 1/15.
double UserControl::PixelsPerUnitX() const {
  return scaleMode_ == 3 ? 1.0 : 1.0 / ScaleOf(hWnd()).TwipsPerPixel();
}
double UserControl::PixelsPerUnitY() const { return PixelsPerUnitX(); }

bool UserControl::SetScaleMode(int mode) {
  if (mode != 1 && mode != 3) {
    return false;
  }
  scaleMode_ = mode;
  return true;
}

// Taken from the image, not from width_: 200 pixels give 200 in mode 3 and 3000 in mode 1 at 96
// dpi.
double UserControl::ScaleWidth() const { return image_.Width() / PixelsPerUnitX(); }
double UserControl::ScaleHeight() const { return image_.Height() / PixelsPerUnitY(); }

bool UserControl::SetBackStyle(int style) {
  if (style != 0 && style != 1) {
    return false;
  }
  if (style != backStyle_) {
    backStyle_ = style;
    InvalidateRect(hWnd(), nullptr, FALSE);
  }
  return true;
}

void UserControl::Cls() {
  const RECT all{0, 0, image_.Width(), image_.Height()};
  image_.Fill(all, backColor_);
}

void UserControl::Refresh() {
  if (hWnd() != nullptr) {
    InvalidateRect(hWnd(), nullptr, FALSE);
    // Has WM_PAINT handled at once instead of when the queue is empty, so the repaint is done when
    // Refresh returns.
    UpdateWindow(hWnd());
  }
}

bool UserControl::PaintPicture(HBITMAP picture, double x1, double y1, std::optional<double> width1,
                               std::optional<double> height1, std::optional<double> x2,
                               std::optional<double> y2, std::optional<double> width2,
                               std::optional<double> height2) {
  BITMAP bm{};
  if (picture == nullptr || !image_.Valid() || GetObjectW(picture, sizeof bm, &bm) == 0) {
    return false;
  }
  // Units per pixel, the inverse of the factor: 15 in twips at 96 dpi. A picture 32 pixels wide
  // then counts as 480 units, and with width2 = 240 and no width1 the destination is 240 too, so
  // 16 pixels are copied unstretched.
  const double unitX = 1.0 / PixelsPerUnitX();
  const double unitY = 1.0 / PixelsPerUnitY();
  const double sx = x2.value_or(0.0);
  const double sy = y2.value_or(0.0);
  const double sw = width2.value_or(bm.bmWidth * unitX);
  const double sh = height2.value_or(bm.bmHeight * unitY);
  const auto dst =
      torvane::ScaleToPixelRect(x1, y1, width1.value_or(sw), height1.value_or(sh), unitX);
  const auto src = torvane::ScaleToPixelRect(sx, sy, sw, sh, unitX);
  // The same unit both ways in every scale this control offers.
  if (!dst || !src || dst->Empty() || src->Empty() || unitX != unitY) {
    return false;
  }
  return DrawBitmap(image_.Dc(), *dst, picture, *src);
}

std::shared_ptr<Font> UserControl::AmbientFont() const {
  HWND parent = hWnd() != nullptr ? GetParent(hWnd()) : nullptr;
  auto* font =
      parent != nullptr ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
  if (font != nullptr) {
    return Font::Create(DescriptionOf(font, ScaleOf(parent).Dpi));
  }
  // The stock fonts are made for the system's scale.
  return Font::Create(
      DescriptionOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), Screen::Dpi()));
}

void UserControl::RaisePropertyChanged(std::string_view name) const {
  if (PropertyChanged) {
    PropertyChanged(name);
  }
}

void UserControl::PostDefaultAction() const {
  if (hWnd() != nullptr) {
    PostMessageW(hWnd(), kDefaultAction, 0, 0);
  }
}

void UserControl::ResizeImage() {
  RECT r{};
  GetClientRect(hWnd(), &r);
  // The image is asked for at no less than 1 x 1, while width_ and height_ take the real client
  // size: a control shrunk to nothing reports a Width of 0.
  image_.Resize(std::max<int>(r.right, 1), std::max<int>(r.bottom, 1), backColor_, true);
  width_ = PixelsToTwips(hWnd(), r.right);
  height_ = PixelsToTwips(hWnd(), r.bottom);
}

void UserControl::Paint() {
  const PaintDc paint(hWnd());
  HDC dc = paint.Get();
  const RECT& r = paint.Area();
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // Composed off screen, so the labels never flicker over the face; in an
  // image kept from paint to paint, made again only at another size.
  if (w > 0 && h > 0 && frame_.Resize(image_.Width(), image_.Height(), backColor_, true)) {
    HDC frame = frame_.Dc();
    if (backStyle_ != 0) {
      image_.CopyTo(frame, r);
    } else {
      // Transparent: what the parent shows beneath the control, where the
      // parent can draw itself on request, else the back colour.
      frame_.Fill(r, backColor_);
      // The parent draws in its own client coordinates, so the frame's origin is moved to the
      // control's place: for a control at (10, 20), the parent's point (10, 20) lands at (0, 0).
      // It is set back afterwards because the labels and the final copy use the control's
      // coordinates.
      HWND parent = GetParent(hWnd());
      POINT origin{0, 0};
      MapWindowPoints(hWnd(), parent, &origin, 1);
      SetWindowOrgEx(frame, origin.x, origin.y, nullptr);
      SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(frame), PRF_CLIENT);
      SetWindowOrgEx(frame, 0, 0, nullptr);
    }
    labels_.Paint(frame);
    frame_.CopyTo(dc, r);
  }
}

void UserControl::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  MouseArgs args;
  bool down = false;
  bool up = false;
  MouseArgsOf(message, wParam, lParam, args, down, up);
  // A left press gives the control the focus before its handlers see it,
  // as a push button takes it.
  if (message == WM_LBUTTONDOWN && GetFocus() != hWnd()) {
    // SetFocus sends WM_SETFOCUS before it returns, so UserControl_GotFocus runs ahead of
    // UserControl_MouseDown.
    SetFocus(hWnd());
  }
  KeepMouseWhileHeld(hWnd(), wParam, down, up);
  // Nothing of the control is touched after the handlers: a Click may end it.
  RouteMouse(
      labels_, message, wParam, lParam, [this](const MouseArgs& a) { UserControl_MouseDown(a); },
      [this](const MouseArgs& a) { UserControl_MouseMove(a); },
      [this](const MouseArgs& a) { UserControl_MouseUp(a); });
}

// The repeat test is limited to WM_KEYDOWN because bit 30 is always set in a WM_KEYUP. Keys
// pressed with Alt come as WM_SYSKEYDOWN, which OnMessage leaves to Default.
void UserControl::OnKey(UINT message, WPARAM wParam, LPARAM lParam) {
  KeyArgs args;
  args.KeyCode = static_cast<int>(wParam);
  // Bit 30: the key was down already.
  args.Repeat = message == WM_KEYDOWN && (lParam & (1 << 30)) != 0;
  if (message == WM_KEYDOWN) {
    UserControl_KeyDown(args);
  } else {
    UserControl_KeyUp(args);
  }
}

LRESULT UserControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      labels_.SetContainer(hWnd());
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased: Paint covers the invalid area from frame_, and erasing
      // first would flicker.
      return 1;
    case WM_SIZE:
      // Also sent while the window is made: the first sizing on the form is
      // a resize of the control too.
      ResizeImage();
      UserControl_Resize();
      return 0;
    case WM_SETFOCUS:
      UserControl_GotFocus();
      return 0;
    case WM_KILLFOCUS:
      UserControl_LostFocus();
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      OnKey(message, wParam, lParam);
      return 0;
    case WM_GETOBJECT:
      if (const auto answer = UserControl_GetObject(wParam, lParam)) {
        return *answer;
      }
      break;
    case kDefaultAction:
      UserControl_DefaultAction();
      return 0;
    case WM_SETCURSOR:
      if (labels_.OnSetCursor(lParam)) {
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      OnMouse(message, wParam, lParam);
      return 0;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace rt
