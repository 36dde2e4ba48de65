#include "runtime/scroll_bar.h"

#include <commctrl.h>

#include <algorithm>

#include "runtime/system_dll.h"
#include "runtime/window_dpi.h"

namespace rt {
namespace {

// The object behind a bar's window, found again from the parent's message.
constexpr wchar_t kOwnerProperty[] = L"rt.ScrollBar";

}  // namespace

ScrollBar::~ScrollBar() {
  // The window may have gone with its parent already, its handle reused.
  if (hwnd_ != nullptr && IsWindow(hwnd_) && GetPropW(hwnd_, kOwnerProperty) == this) {
    RemovePropW(hwnd_, kOwnerProperty);
    comctl32::RemoveWindowSubclass(hwnd_, Subclass, 1);
    DestroyWindow(hwnd_);
  }
}

bool ScrollBar::Create(HWND parent, double left, double top, double width, double height) {
  design_ = {left, top, width, height};
  const torvane::PixelRect place = design_.At(ScaleOf(parent));
  hwnd_ = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT,
                          place.Left, place.Top, place.Width, place.Height, parent, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ == nullptr) {
    return false;
  }
  SetPropW(hwnd_, kOwnerProperty, this);
  comctl32::SetWindowSubclass(hwnd_, Subclass, 1, reinterpret_cast<DWORD_PTR>(this));
  ShowPosition();
  return true;
}

// The system's bar, told what to say to assistive technology.
LRESULT CALLBACK ScrollBar::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self) {
  if (message == WM_GETOBJECT) {
    if (const auto answer =
            reinterpret_cast<ScrollBar*>(self)->accessible_.Answer(window, wParam, lParam)) {
      return *answer;
    }
  } else if (message == WM_NCDESTROY) {
    comctl32::RemoveWindowSubclass(window, Subclass, id);
  }
  return comctl32::DefSubclassProc(window, message, wParam, lParam);
}

std::optional<std::wstring> ScrollBar::AccessibleName() const {
  return accessibleName_.empty() ? std::nullopt : std::optional<std::wstring>(accessibleName_);
}

std::optional<std::wstring> ScrollBar::AccessibleValue() const { return std::to_wstring(value_); }

void ScrollBar::Rescale() {
  const torvane::PixelRect place = design_.At(ScaleOf(hwnd_));
  SetWindowPos(hwnd_, nullptr, place.Left, place.Top, place.Width, place.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ScrollBar::SetValue(std::int16_t value) {
  if (value < min_ || value > max_) {
    return false;
  }
  if (value != value_) {
    value_ = value;
    ShowPosition();
    NotifyAccessible(EVENT_OBJECT_VALUECHANGE, hwnd_);
    if (Change) {
      Change();
    }
  }
  return true;
}

bool ScrollBar::SetRange(std::int16_t min, std::int16_t max) {
  if (min > max) {
    return false;
  }
  min_ = min;
  max_ = max;
  const auto inRange = std::clamp(value_, min_, max_);
  ShowPosition();
  SetValue(inRange);
  return true;
}

void ScrollBar::ShowPosition() const {
  if (hwnd_ == nullptr) {
    return;
  }
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
  info.nMin = min_;
  info.nMax = max_;
  info.nPos = value_;
  SetScrollInfo(hwnd_, SB_CTL, &info, TRUE);
}

void ScrollBar::OnScroll(int code, int position) {
  int next = value_;
  switch (code) {
    case SB_LINEUP:
      next -= smallChange_;
      break;
    case SB_LINEDOWN:
      next += smallChange_;
      break;
    case SB_PAGEUP:
      next -= largeChange_;
      break;
    case SB_PAGEDOWN:
      next += largeChange_;
      break;
    case SB_TOP:
      next = min_;
      break;
    case SB_BOTTOM:
      next = max_;
      break;
    case SB_THUMBPOSITION:
      next = position;
      break;
    default:
      return;  // tracking and the end of a scroll move nothing
  }
  SetValue(static_cast<std::int16_t>(std::clamp<int>(next, min_, max_)));
}

bool ScrollBar::Reflect(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_VSCROLL || lParam == 0) {
    return false;
  }
  auto* bar = static_cast<ScrollBar*>(GetPropW(reinterpret_cast<HWND>(lParam), kOwnerProperty));
  if (bar == nullptr) {
    return false;
  }
  bar->OnScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
  return true;
}

}  // namespace rt
