// Prints the texts of a top-level window with the given title and of its
// child windows, one line each (class and text, UTF-8): what a message box
// of another program says, read as the system holds it, not from pixels.
//   window_texts TITLE
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

void PrintWindow(HWND window) {
  wchar_t className[256] = {};
  GetClassNameW(window, className, 256);
  // WM_GETTEXT reaches a window of another process, whatever its length.
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  std::printf("window class=%s text=%s\n", Utf8(className).c_str(), Utf8(text).c_str());
}

BOOL CALLBACK PrintChild(HWND child, LPARAM /*unused*/) {
  PrintWindow(child);
  return TRUE;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_texts TITLE\n");
    return 2;
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) {
    std::printf("no window\n");
    return 1;
  }
  PrintWindow(window);
  EnumChildWindows(window, PrintChild, 0);
  return 0;
}
