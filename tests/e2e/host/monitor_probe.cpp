// Reports the monitors as a program sees them: the monitor count, the
// virtual screen and each monitor's rectangle in the order EnumDisplayMonitors
// gives them. With --capture FOLDER it also copies each monitor's area from
// the screen DC, as a saver takes its snapshot, into FOLDER\monitorN.bmp.
// With --watch MS it then keeps a window for MS milliseconds and reports
// each WM_DISPLAYCHANGE it gets, with the monitors as they are then.
//   monitor_probe [--capture FOLDER] [--watch MS]
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Monitor {
  RECT area;
  bool primary;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  reinterpret_cast<std::vector<Monitor>*>(list)->push_back(
      {info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

// A bottom-up 24-bit BMP of the screen DC's pixels over one area.
bool Capture(const RECT& area, const std::wstring& path) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = bitmap != nullptr;
  if (ok) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
    GdiFlush();
    SelectObject(memory, old);
  }
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + imageBytes;
  HANDLE out = ok ? CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr)
                  : INVALID_HANDLE_VALUE;
  if (out != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    ok = WriteFile(out, &file, sizeof file, &written, nullptr) &&
         WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
         WriteFile(out, bits, imageBytes, &written, nullptr);
    CloseHandle(out);
  } else {
    ok = false;
  }
  if (bitmap != nullptr) {
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

void Report(const std::wstring& capture) {
  std::vector<Monitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  std::printf("monitors=%d virtual=%d,%d,%d,%d\n", GetSystemMetrics(SM_CMONITORS),
              GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
              GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  for (size_t i = 0; i < monitors.size(); ++i) {
    const RECT& r = monitors[i].area;
    std::printf("monitor=%zu rect=%ld,%ld,%ld,%ld primary=%d", i, r.left, r.top, r.right, r.bottom,
                monitors[i].primary ? 1 : 0);
    if (!capture.empty()) {
      const bool ok = Capture(r, capture + L"\\monitor" + std::to_wstring(i) + L".bmp");
      std::printf(" capture=%s", ok ? "ok" : "failed");
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DISPLAYCHANGE) {
    std::printf("displaychange bits=%u size=%dx%d\n", static_cast<unsigned>(wParam),
                static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam)));
    Report(L"");
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Watch(ULONGLONG lifetime) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TorvaneTestMonitorProbe";
  RegisterClassW(&windowClass);
  // Top-level (the change is told to top-level windows) but never shown.
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"monitor_probe", WS_POPUP, 0, 0, 1,
                                1, nullptr, nullptr, windowClass.hInstance, nullptr);
  std::printf("watching\n");
  std::fflush(stdout);
  const ULONGLONG start = GetTickCount64();
  MSG message;
  while (GetTickCount64() - start < lifetime) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
  DestroyWindow(window);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring capture;
  ULONGLONG watch = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::wcscmp(argv[i], L"--mode") == 0) {
      DEVMODEW mode{};
      mode.dmSize = sizeof mode;
      mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
      std::swscanf(argv[i + 1], L"%lux%lu", &mode.dmPelsWidth, &mode.dmPelsHeight);
      std::printf("mode=%ld\n", ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr));
    }
    if (std::wcscmp(argv[i], L"--capture") == 0) {
      capture = argv[i + 1];
    } else if (std::wcscmp(argv[i], L"--watch") == 0) {
      watch = std::wcstoull(argv[i + 1], nullptr, 10);
    }
  }
  Report(capture);
  if (watch > 0) {
    Watch(watch);
  }
  return 0;
}
