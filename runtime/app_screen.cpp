#include "runtime/app_screen.h"

#include <string>

#include "core/app_folder.h"
#include "runtime/window_dpi.h"

namespace rt {
namespace {

int g_mousePointer = 0;

}  // namespace

std::wstring App::Path() {
  std::wstring module(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (length < module.size()) {
      module.resize(length);
      break;
    }
    module.resize(module.size() * 2);
  }
  return torvane::AppFolderFromModulePath(module);
}

int Screen::Dpi() {
  static const int dpi = SystemDpi();
  return dpi;
}
double Screen::TwipsPerPixelX() {
  static const double twips = 1440.0 / Dpi();
  return twips;
}

void Screen::SetMousePointer(int pointer) {
  g_mousePointer = pointer;
  SetCursor(LoadCursorW(nullptr, pointer == 11 ? IDC_WAIT : IDC_ARROW));
}

int Screen::MousePointer() { return g_mousePointer; }

}  // namespace rt
