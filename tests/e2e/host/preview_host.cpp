// Stands in for the display settings: owns a preview area of the given size
// inside a top-level window, starts the saver in preview mode on it, reports
// what the saver puts into the area, destroys the area on request and waits
// for the saver to end.
//   preview_host SCR WIDTH HEIGHT [--bogus] [--line FORMAT] [--destroy-after MS]
//                [--destroy-when FILE] [--wait MS]
// FORMAT is the saver's command line with {} for the handle ("/p {}").
// --bogus hands over a handle that names no window. Lines on stdout:
//   area hwnd=N rect=L,T,R,B        the area, in screen pixels
//   start line=TEXT                 the saver's command line
//   children t=MS count=N           whenever the area's children change, then
//   child hwnd=N title=T visible=V child_style=C rect=L,T,R,B   (area client pixels)
//   destroyed t=MS
//   exit code=N t=MS since_destroy=MS | exit timeout t=MS
// Times are milliseconds since the saver was started.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Options {
  std::wstring saver;
  int width = 0;
  int height = 0;
  bool bogus = false;
  std::wstring line = L"/p {}";
  long destroyAfter = -1;
  std::wstring destroyWhen;
  ULONGLONG wait = 15000;
};

struct Child {
  HWND hwnd;
  std::wstring title;
  bool visible;
  bool childStyle;
  RECT rect;
  bool operator==(const Child& other) const {
    return hwnd == other.hwnd && title == other.title && visible == other.visible &&
           childStyle == other.childStyle && EqualRect(&rect, &other.rect);
  }
};

HWND gArea = nullptr;

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

unsigned long long Number(HWND window) {
  return static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    std::printf("host got WM_CLOSE hwnd=%llu\n", Number(window));
    std::fflush(stdout);
    return 0;  // the host decides when its windows go, not the saver
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

BOOL CALLBACK CollectChild(HWND window, LPARAM list) {
  // Direct children only: the saver's own controls are not the host's business.
  if (GetAncestor(window, GA_PARENT) != gArea) {
    return TRUE;
  }
  Child child{};
  child.hwnd = window;
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  child.title = title;
  child.visible = IsWindowVisible(window) != FALSE;
  child.childStyle = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0;
  GetWindowRect(window, &child.rect);
  MapWindowPoints(HWND_DESKTOP, gArea, reinterpret_cast<POINT*>(&child.rect), 2);
  reinterpret_cast<std::vector<Child>*>(list)->push_back(child);
  return TRUE;
}

std::vector<Child> ChildrenOfArea() {
  std::vector<Child> children;
  if (IsWindow(gArea)) {
    EnumChildWindows(gArea, CollectChild, reinterpret_cast<LPARAM>(&children));
  }
  return children;
}

void Report(const std::vector<Child>& children, ULONGLONG t) {
  std::printf("children t=%llu count=%zu\n", t, children.size());
  for (const Child& c : children) {
    std::printf("child hwnd=%llu title=%s visible=%d child_style=%d rect=%ld,%ld,%ld,%ld\n",
                Number(c.hwnd), Utf8(c.title).c_str(), c.visible ? 1 : 0, c.childStyle ? 1 : 0,
                c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
  }
  std::fflush(stdout);
}

// A handle value that names no window at the moment.
HWND UnusedHandle() {
  for (UINT_PTR value = 0x7ff0; value < 0x7ffff; value += 0x10) {
    HWND candidate = reinterpret_cast<HWND>(value);
    if (!IsWindow(candidate)) {
      return candidate;
    }
  }
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7ff0));
}

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
  if (argc < 4) {
    return false;
  }
  options.saver = argv[1];
  options.width = _wtoi(argv[2]);
  options.height = _wtoi(argv[3]);
  for (int i = 4; i < argc; ++i) {
    const std::wstring flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == L"--bogus") {
      options.bogus = true;
    } else if (flag == L"--line" && hasValue) {
      options.line = argv[++i];
    } else if (flag == L"--destroy-after" && hasValue) {
      options.destroyAfter = _wtol(argv[++i]);
    } else if (flag == L"--destroy-when" && hasValue) {
      options.destroyWhen = argv[++i];
    } else if (flag == L"--wait" && hasValue) {
      options.wait = std::wcstoull(argv[++i], nullptr, 10);
    } else {
      return false;
    }
  }
  return options.width > 0 && options.height > 0;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: preview_host SCR WIDTH HEIGHT [--bogus] [--line FORMAT] [--destroy-after MS] "
        "[--destroy-when FILE] [--wait MS]\n");
    return 2;
  }

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = L"TorvaneTestPreviewHost";
  RegisterClassW(&windowClass);
  HWND frame =
      CreateWindowExW(0, windowClass.lpszClassName, L"Preview host", WS_POPUP | WS_VISIBLE, 40, 40,
                      options.width + 40, options.height + 40, nullptr, nullptr, instance, nullptr);
  gArea = CreateWindowExW(0, windowClass.lpszClassName, L"Preview area", WS_CHILD | WS_VISIBLE, 20,
                          20, options.width, options.height, frame, nullptr, instance, nullptr);
  if (frame == nullptr || gArea == nullptr) {
    std::fprintf(stderr, "preview_host: CreateWindow failed (%lu)\n", GetLastError());
    return 1;
  }
  PumpMessages();
  RECT area{};
  GetWindowRect(gArea, &area);
  std::printf("area hwnd=%llu rect=%ld,%ld,%ld,%ld\n", Number(gArea), area.left, area.top,
              area.right, area.bottom);

  const HWND handed = options.bogus ? UnusedHandle() : gArea;
  std::wstring arguments = options.line;
  const size_t slot = arguments.find(L"{}");
  if (slot != std::wstring::npos) {
    arguments.replace(slot, 2, std::to_wstring(Number(handed)));
  }
  std::wstring commandLine = L"\"" + options.saver + L"\" " + arguments;
  std::printf("start line=%s\n", Utf8(arguments).c_str());
  std::fflush(stdout);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  const ULONGLONG start = GetTickCount64();
  if (!CreateProcessW(options.saver.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "preview_host: CreateProcess failed (%lu)\n", GetLastError());
    return 1;
  }

  std::vector<Child> shown;
  ULONGLONG firstChildAt = 0;
  ULONGLONG destroyedAt = 0;
  bool destroyed = false;
  for (;;) {
    const ULONGLONG now = GetTickCount64() - start;
    const DWORD woke = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 20, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) {
      break;
    }
    PumpMessages();
    if (!destroyed) {
      const std::vector<Child> children = ChildrenOfArea();
      if (!(children == shown)) {
        shown = children;
        Report(shown, now);
        if (!shown.empty() && firstChildAt == 0) {
          firstChildAt = now;
        }
      }
      const bool timeUp = options.destroyAfter >= 0 && firstChildAt != 0 &&
                          now >= firstChildAt + static_cast<ULONGLONG>(options.destroyAfter);
      const bool asked = !options.destroyWhen.empty() &&
                         GetFileAttributesW(options.destroyWhen.c_str()) != INVALID_FILE_ATTRIBUTES;
      if (timeUp || asked) {
        DestroyWindow(gArea);
        destroyed = true;
        destroyedAt = GetTickCount64() - start;
        std::printf("destroyed t=%llu\n", destroyedAt);
        std::fflush(stdout);
      }
    }
    if (now > options.wait + destroyedAt) {
      std::printf("exit timeout t=%llu\n", now);
      std::fflush(stdout);
      TerminateProcess(process.hProcess, 99);
      return 3;
    }
  }
  const ULONGLONG end = GetTickCount64() - start;
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  std::printf("exit code=%lu t=%llu since_destroy=%lld\n", code, end,
              destroyed ? static_cast<long long>(end - destroyedAt) : -1LL);
  std::fflush(stdout);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  DestroyWindow(frame);
  return 0;
}
