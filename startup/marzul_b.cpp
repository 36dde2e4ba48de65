#include "startup/marzul_b.h"

#include <memory>

#include "preview/marzul_r.h"
#include "runtime/app_screen.h"
#include "runtime/conversions.h"
#include "runtime/error_report.h"
#include "runtime/system_api.h"
#include "runtime/window.h"
#include "runtime/window_dpi.h"
#include "saver/marzul_s.h"
#include "settings/settings_mode.h"
#include "startup/command_line.h"

namespace Marzul_B {

namespace {

constexpr wchar_t kSaverTitle[] = L"Marzul_Main";
constexpr wchar_t kSettingsTitle[] = L"Torvaneの設定";

bool AnotherCopyRuns() {
  auto& system = rt::System();
  return system.FindWindowW(nullptr, kSaverTitle) != nullptr ||
         system.FindWindowW(nullptr, kSettingsTitle) != nullptr;
}

std::int16_t TwipsOrOverflow(LONG pixels, double twipsPerPixel) {
  const auto twips = torvane::RoundToInt16(pixels * twipsPerPixel);
  if (!twips) {
    rt::ReportAndEnd(rt::RuntimeError::Overflow);
  }
  return *twips;
}

int RunPreview(const std::u16string& line) {
  const auto host = torvane::HostWindowOf(line);
  if (!host) {
    rt::ReportAndEnd(rt::RuntimeError::Overflow);
  }
  // The host passes the handle's 32-bit value; handles widen with their sign.
  HWND hostWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(*host));
  const std::unique_ptr<Marzul_R> preview = PlacePreview(hostWindow);
  if (!preview) {
    return 0;
  }
  return rt::RunMessageLoop();
}

int RunSaver() {
  auto saver = std::make_unique<Marzul_S>();
  if (!saver->Load()) {
    return 1;
  }
  return rt::RunMessageLoop();
}

}  // namespace

std::unique_ptr<Marzul_R> PlacePreview(HWND hostWindow) {
  RECT area{};
  auto& system = rt::System();
  if (!system.GetWindowRect(hostWindow, &area)) {
    return nullptr;  // no such window: nothing to show and nobody to close us
  }
  // The host's window decides the scale: the preview is drawn for it.
  const torvane::DisplayScale scale{rt::SystemDpiForWindow(hostWindow)};
  const std::int16_t width = TwipsOrOverflow(area.right - area.left, scale.TwipsPerPixel());
  const std::int16_t height = TwipsOrOverflow(area.bottom - area.top, scale.TwipsPerPixel());

  auto preview = std::make_unique<Marzul_R>(scale.Dpi);
  if (!preview->Load()) {
    return nullptr;
  }
  const HWND form = preview->hWnd();
  SetWindowLongW(form, GWL_STYLE, GetWindowLongW(form, GWL_STYLE) | WS_CHILD);
  system.SetParent(form, hostWindow);
  preview->Move(0, 0, width, height);
  const auto twipsX = static_cast<float>(scale.TwipsPerPixel());
  const auto twipsY = twipsX;
  preview->Img_Prev.SetSize(static_cast<float>(width) / twipsX,
                            static_cast<float>(height) / twipsY);
  preview->Img_Prev.SetPosition(0, 0);
  preview->Show();
  // The host may have gone while the window was being placed; then no one
  // would ever close it.
  if (!IsWindow(hostWindow) || GetAncestor(form, GA_PARENT) != hostWindow) {
    return nullptr;
  }
  return preview;
}

int Main() {
  if (AnotherCopyRuns()) {
    return 0;
  }
  const std::u16string line = CommandLine();
  const torvane::StartMode mode = torvane::ModeOf(line);
  if (mode == torvane::StartMode::Preview) {
    return RunPreview(line);
  }
  LoadDensity();
  switch (mode) {
    case torvane::StartMode::Settings:
      RunSettingsMode();
      return 0;
    case torvane::StartMode::Quit:
      return 0;
    case torvane::StartMode::Run:
      rt::System().ShowCursor(FALSE);
      SetSaverRunning(0);
      return RunSaver();
    default:
      return RunSaver();
  }
}

}  // namespace Marzul_B
