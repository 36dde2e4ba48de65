#include "runtime/form.h"

#include <algorithm>
#include <utility>

#include "runtime/scroll_bar.h"
#include "runtime/timer.h"
#include "runtime/window_dpi.h"

namespace rt {
namespace {

int g_liveForms = 0;

}  // namespace

int LiveForms() { return g_liveForms; }

Form::Form(FormDesign design) : design_(std::move(design)) {}

Form::~Form() {
  if (hWnd() != nullptr) {
    DestroyQuietly();
    --g_liveForms;
  }
}

DWORD Form::Style() const {
  if (design_.Border == BorderStyle::None) {
    return WS_POPUP | WS_CLIPCHILDREN;
  }
  DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  if (design_.ControlBox) {
    style |= WS_SYSMENU;
  }
  return style;
}

DWORD Form::ExStyle() const {
  return design_.Border == BorderStyle::None ? 0 : WS_EX_DLGMODALFRAME;
}

bool Form::Load() {
  if (Loaded()) {
    return true;
  }
  // Made at the top left of the primary monitor, so at its scale.
  const int dpi = design_.Dpi > 0 ? design_.Dpi : DpiAtPoint(POINT{0, 0});
  const torvane::DisplayScale scale{dpi};
  const RECT outer = OuterRectForDpi(
      RECT{0, 0, scale.Pixels(design_.ClientWidth), scale.Pixels(design_.ClientHeight)}, Style(),
      ExStyle(), dpi);
  unloading_ = false;
  handlersLive_ = false;
  if (!CreateWindowFor(ExStyle(), Style(), design_.Caption, 0, 0, outer.right - outer.left,
                       outer.bottom - outer.top, nullptr)) {
    return false;
  }
  KeepScale(hWnd(), dpi);
  ++g_liveForms;
  handlersLive_ = true;
  ShowIcon();
  if (design_.PersistentDrawing) {
    ResizeImage();
  }
  CreateControls();
  Form_Load();
  return true;
}

void Form::Show() {
  if (!Loaded() && !Load()) {
    return;
  }
  ShowWindow(hWnd(), SW_SHOWNORMAL);
  UpdateWindow(hWnd());
}

void Form::ShowModal() {
  if (!Loaded() && !Load()) {
    return;
  }
  Show();
  MSG msg;
  while (Loaded()) {
    const Pumped next = NextMessageOrTick(msg);
    if (next == Pumped::Quit) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the outer loop
      return;
    }
    if (next == Pumped::Message) {
      DispatchModal(msg);
    }
  }
}

void Form::DispatchModal(MSG& msg) {
  if (!Loaded() || !IsDialogMessageW(hWnd(), &msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Form::Unload() {
  if (Loaded()) {
    RunUnloadHandlers(1, false);
  }
}

// The one unload path: by code, from the close box or the system, or
// without an unload (the parent was destroyed, say), when the handlers
// still run but cannot keep the window.
void Form::RunUnloadHandlers(int mode, bool windowGoes) {
  if (unloading_) {
    return;
  }
  unloading_ = true;
  int cancel = 0;
  Form_QueryUnload(cancel, mode);
  Form_Unload(cancel);
  displayPower_.Unregister();
  if (!windowGoes && hWnd() != nullptr) {
    DestroyWindow(hWnd());
  }
}

void Form::WatchDisplayState() { displayPower_.Register(hWnd()); }

void Form::OnWindowGone() {
  if (--g_liveForms == 0) {
    EndProgram(0);
  }
}

double Form::Left() const { return PixelsToTwips(hWnd(), OuterRect().left); }

double Form::Top() const { return PixelsToTwips(hWnd(), OuterRect().top); }

double Form::Width() const {
  const RECT r = OuterRect();
  return PixelsToTwips(hWnd(), r.right - r.left);
}

double Form::Height() const {
  const RECT r = OuterRect();
  return PixelsToTwips(hWnd(), r.bottom - r.top);
}

void Form::Move(double left, double top, double width, double height) {
  // A child form's position is relative to its parent's client area.
  const torvane::DisplayScale scale = ScaleOf(hWnd());
  SetWindowPos(hWnd(), nullptr, scale.Pixels(left), scale.Pixels(top), scale.Pixels(width),
               scale.Pixels(height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::MoveInPixels(const torvane::PixelRect& place) {
  SetWindowPos(hWnd(), nullptr, place.Left, place.Top, place.Width, place.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Move(double left, double top) { Move(left, top, Width(), Height()); }

void Form::SetWidth(double twips) {
  const RECT r = OuterRect();
  SetWindowPos(hWnd(), nullptr, 0, 0, TwipsToPixels(hWnd(), twips), r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetHeight(double twips) {
  const RECT r = OuterRect();
  SetWindowPos(hWnd(), nullptr, 0, 0, r.right - r.left, TwipsToPixels(hWnd(), twips),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Form::OuterRect() const {
  RECT r{};
  GetWindowRect(hWnd(), &r);
  return r;
}

double Form::ScaleWidth() const {
  RECT r{};
  GetClientRect(hWnd(), &r);
  return static_cast<double>(r.right);
}

double Form::ScaleHeight() const {
  RECT r{};
  GetClientRect(hWnd(), &r);
  return static_cast<double>(r.bottom);
}

void Form::SetNormalWindowState() {
  if (IsIconic(hWnd()) || IsZoomed(hWnd())) {
    ShowWindow(hWnd(), SW_RESTORE);
  }
}

HDC Form::hDC() const { return image_.Dc(); }

void Form::Line(int x1, int y1, int x2, int y2, COLORREF colour) {
  if (!image_.Valid()) {
    return;
  }
  HDC dc = image_.Dc();
  SetDCPenColor(dc, colour);
  {
    const Selection pen(dc, GetStockObject(DC_PEN));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  }
  InvalidateRect(hWnd(), nullptr, FALSE);
}

void Form::SetIcon(OwnedIcon icon) {
  // Freed at the end, when the window has the new one.
  const OwnedIcon replaced = std::exchange(design_.Icon, std::move(icon));
  if (Loaded()) {
    ShowIcon();
  }
}

void Form::ShowIcon() {
  if (design_.Icon) {
    const auto icon = reinterpret_cast<LPARAM>(design_.Icon.Get());
    SendMessageW(hWnd(), WM_SETICON, ICON_BIG, icon);
    SendMessageW(hWnd(), WM_SETICON, ICON_SMALL, icon);
  }
}

void Form::ResizeImage() {
  RECT r{};
  GetClientRect(hWnd(), &r);
  image_.Resize(std::max<int>(r.right, 1), std::max<int>(r.bottom, 1), design_.BackColour, true);
}

void Form::AddLabel(Label& label) {
  labels_.SetContainer(hWnd());
  labels_.Add(label);
}

// The system suggests the rectangle the window has at the new scale; the
// controls are laid out at that scale first, so the resize that follows
// draws the form's own pictures (its background) around them.
void Form::Form_NewScale(int dpi, const RECT& suggested) {
  const torvane::DisplayScale from = ScaleOf(hWnd());
  KeepScale(hWnd(), dpi);
  labels_.SetContainer(hWnd());
  Form_ScaleChanged(from);
  SetWindowPos(hWnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hWnd(), nullptr, FALSE);
}

void Form::PaintClient(HDC dc, const RECT& area) {
  if (image_.Valid()) {
    image_.CopyTo(dc, area);
  } else {
    SetDCBrushColor(dc, design_.BackColour);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
  labels_.Paint(dc);
  PaintLightweight(dc);
}

void Form::OnPaint() {
  const PaintDc paint(hWnd());
  PaintClient(paint.Get(), paint.Area());
}

// A transparent control asks for what the form shows beneath it.
void Form::OnPrintClient(HDC dc) {
  RECT all{};
  GetClientRect(hWnd(), &all);
  PaintClient(dc, all);
}

// Over a child window, the child decides.
bool Form::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  return reinterpret_cast<HWND>(wParam) == hWnd() && labels_.OnSetCursor(lParam);
}

void Form::OnSize() {
  if (design_.PersistentDrawing) {
    ResizeImage();
  }
  // The sizing inside window creation is not the form's own resize.
  if (handlersLive_) {
    Form_Resize();
  }
}

bool Form::OnPowerBroadcast(WPARAM wParam, LPARAM lParam) {
  const auto state = ConsoleDisplayStateFrom(WM_POWERBROADCAST, wParam, lParam);
  if (state) {
    Form_DisplayStateChange(DisplayShows(*state));
  }
  return state.has_value();
}

// True when the form keeps the focus where its handler put it: the system's
// own handling would give it to the form itself.
bool Form::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    Form_Deactivate();
    return false;
  }
  Form_Activate();
  HWND focus = GetFocus();
  return focus != nullptr && IsChild(hWnd(), focus);
}

void Form::OnClose() { RunUnloadHandlers(0, false); }

void Form::OnDestroy() {
  if (!Quiet()) {
    RunUnloadHandlers(0, true);
  }
}

// The mouse over a label goes to the label instead of the form.
bool Form::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  return RouteMouse(
      labels_, message, wParam, lParam, [this](const MouseArgs& a) { Form_MouseDown(a); },
      [this](const MouseArgs& a) { Form_MouseMove(a); },
      [this](const MouseArgs& a) { Form_MouseUp(a); });
}

LRESULT Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PRINTCLIENT:
      OnPrintClient(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_VSCROLL:
      // The system tells the parent of a scroll bar's arrows; the bar moves.
      if (ScrollBar::Reflect(message, wParam, lParam)) {
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (OnSetCursor(wParam, lParam)) {
        return TRUE;
      }
      break;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_DPICHANGED:
      Form_NewScale(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DISPLAYCHANGE:
      Form_DisplayChange();
      break;
    case WM_POWERBROADCAST:
      if (OnPowerBroadcast(wParam, lParam)) {
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      if (OnActivate(wParam)) {
        return 0;
      }
      break;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_COMMAND:
      // What the dialog manager sends for Enter and Esc; the form has no
      // menu and its controls send no commands.
      if (HIWORD(wParam) == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        Form_DialogKey(LOWORD(wParam) == IDOK ? VK_RETURN : VK_ESCAPE);
        return 0;
      }
      break;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
      Form_SystemColoursChange();
      break;
    case WM_GETOBJECT:
      if (const auto answer = Form_GetObject(wParam, lParam)) {
        return *answer;
      }
      break;
    default:
      if (OnMouse(message, wParam, lParam)) {
        return 0;
      }
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace rt
