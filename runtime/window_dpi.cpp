#include "runtime/window_dpi.h"

#include <cstdint>

#include "runtime/owned.h"
#include "runtime/system_dll.h"

namespace rt {
namespace {

constexpr wchar_t kScaleProperty[] = L"rt.Dpi";
constexpr int kMdtEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI of shellscalingapi.h

template <typename Function>
Function Lookup(const wchar_t* module, const char* name) {
  HMODULE loaded = GetModuleHandleW(module);
  if (loaded == nullptr) {
    loaded = LoadSystemDll(module);
  }
  if (loaded == nullptr) {
    return nullptr;
  }
  // Through the generic function type, which converts to any other.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(loaded, name)));
}

using DpiForWindowFunction = UINT(WINAPI*)(HWND);
using DpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

}  // namespace

int SystemDpi() {
  const ScreenReadingDc screen(::GetDC(nullptr));
  const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : torvane::kDesignDpi;
  return dpi > 0 ? dpi : torvane::kDesignDpi;
}

namespace {

int MonitorDpi(HMONITOR monitor) {
  static const auto forMonitor = Lookup<DpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0;
  UINT y = 0;
  if (forMonitor != nullptr && monitor != nullptr &&
      SUCCEEDED(forMonitor(monitor, kMdtEffectiveDpi, &x, &y)) && x > 0) {
    return static_cast<int>(x);
  }
  return SystemDpi();
}

}  // namespace

int SystemDpiForWindow(HWND window) {
  static const auto forWindow = Lookup<DpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  if (window == nullptr) {
    return SystemDpi();
  }
  if (forWindow != nullptr) {
    const UINT dpi = forWindow(window);
    return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
  }
  return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

int DpiAtPoint(POINT point) {
  return MonitorDpi(MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY));
}

torvane::DisplayScale ScaleOf(HWND window) {
  for (HWND w = window; w != nullptr; w = GetParent(w)) {
    if (const auto kept = reinterpret_cast<std::intptr_t>(GetPropW(w, kScaleProperty))) {
      return torvane::DisplayScale{static_cast<int>(kept)};
    }
  }
  return torvane::DisplayScale{SystemDpiForWindow(window)};
}

void KeepScale(HWND window, int dpi) {
  SetPropW(window, kScaleProperty, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(dpi)));
}

int TwipsToPixels(HWND window, double twips) { return ScaleOf(window).Pixels(twips); }
double PixelsToTwips(HWND window, int pixels) { return ScaleOf(window).Twips(pixels); }

RECT OuterRectForDpi(RECT client, DWORD style, DWORD exStyle, int dpi) {
  static const auto forDpi =
      Lookup<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (forDpi == nullptr || forDpi(&client, style, FALSE, exStyle, static_cast<UINT>(dpi)) == 0) {
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
  }
  return client;
}

}  // namespace rt
