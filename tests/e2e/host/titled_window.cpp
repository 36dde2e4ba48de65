// Holds a top-level window with the title given on the command line, as a
// running copy of the saver or of its settings dialog would, until the file
// named by --until exists or --for milliseconds have passed.
//   titled_window TITLE [--until FILE] [--for MS]
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) {
    std::fprintf(stderr, "usage: titled_window TITLE [--until FILE] [--for MS]\n");
    return 2;
  }
  const std::wstring title = argv[1];
  std::wstring until;
  ULONGLONG lifetime = 60000;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::wcscmp(argv[i], L"--until") == 0) {
      until = argv[i + 1];
    } else if (std::wcscmp(argv[i], L"--for") == 0) {
      lifetime = std::wcstoull(argv[i + 1], nullptr, 10);
    }
  }

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = L"TorvaneTestTitledWindow";
  RegisterClassW(&windowClass);
  // Small and in a corner, so it is plainly not a saver covering the screen.
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, title.c_str(), WS_POPUP | WS_VISIBLE,
                                900, 700, 60, 40, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "titled_window: CreateWindow failed (%lu)\n", GetLastError());
    return 1;
  }
  wchar_t shown[256] = {};
  GetWindowTextW(window, shown, 256);
  // The system code page tells the tests which locale Wine really runs under.
  std::printf("window hwnd=%llu acp=%u title=%s\n",
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), GetACP(),
              Utf8(shown).c_str());
  std::fflush(stdout);

  const ULONGLONG start = GetTickCount64();
  MSG message;
  while (GetTickCount64() - start < lifetime) {
    if (!until.empty() && GetFileAttributesW(until.c_str()) != INVALID_FILE_ATTRIBUTES) {
      break;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        return 0;
      }
      DispatchMessageW(&message);
    }
  }
  DestroyWindow(window);
  std::printf("closed\n");
  return 0;
}
