#include "runtime/window.h"

#include <windowsx.h>

#include "runtime/timer.h"

namespace rt {
namespace {

constexpr wchar_t kClassName[] = L"TorvaneWindow";

ATOM RegisterOnce(WNDPROC procedure) {
  static const ATOM atom = [procedure] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc);
  }();
  return atom;
}

}  // namespace

Window::~Window() { DestroyQuietly(); }

bool Window::CreateWindowFor(DWORD exStyle, DWORD style, const std::wstring& title, int x, int y,
                             int width, int height, HWND parent) {
  RegisterOnce(&Window::Procedure);
  quiet_ = false;
  hwnd_ = CreateWindowExW(exStyle, kClassName, title.c_str(), style, x, y, width, height, parent,
                          nullptr, GetModuleHandleW(nullptr), this);
  return hwnd_ != nullptr;
}

void Window::DestroyQuietly() {
  if (hwnd_ != nullptr) {
    quiet_ = true;
    DestroyWindow(hwnd_);
  }
}

LRESULT Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return Default(message, wParam, lParam);
}

LRESULT Window::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
    self->hwnd_ = nullptr;
    if (!self->quiet_) {
      self->OnWindowGone();
    }
    return result;
  }
  return self->OnMessage(message, wParam, lParam);
}

void KeepMouseWhileHeld(HWND window, WPARAM wParam, bool down, bool up) {
  if (down) {
    SetCapture(window);
  } else if (up && (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 &&
             GetCapture() == window) {
    ReleaseCapture();
  }
}

bool MouseArgsOf(UINT message, WPARAM wParam, LPARAM lParam, MouseArgs& args, bool& down,
                 bool& up) {
  down = up = false;
  switch (message) {
    case WM_LBUTTONDOWN:
      down = true;
      args.Button = 1;
      break;
    case WM_RBUTTONDOWN:
      down = true;
      args.Button = 2;
      break;
    case WM_MBUTTONDOWN:
      down = true;
      args.Button = 4;
      break;
    case WM_LBUTTONUP:
      up = true;
      args.Button = 1;
      break;
    case WM_RBUTTONUP:
      up = true;
      args.Button = 2;
      break;
    case WM_MBUTTONUP:
      up = true;
      args.Button = 4;
      break;
    case WM_MOUSEMOVE:
      args.Button = ((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0) |
                    ((wParam & MK_MBUTTON) ? 4 : 0);
      break;
    default:
      return false;
  }
  args.Shift = ((wParam & MK_SHIFT) ? 1 : 0) | ((wParam & MK_CONTROL) ? 2 : 0);
  args.X = static_cast<float>(GET_X_LPARAM(lParam));
  args.Y = static_cast<float>(GET_Y_LPARAM(lParam));
  return true;
}

int RunMessageLoop() {
  MSG msg;
  for (;;) {
    switch (NextMessageOrTick(msg)) {
      case Pumped::Quit:
        return static_cast<int>(msg.wParam);
      case Pumped::Message:
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        break;
      case Pumped::Tick:
        break;
    }
  }
}

void EndProgram(int code) { PostQuitMessage(code); }

}  // namespace rt
