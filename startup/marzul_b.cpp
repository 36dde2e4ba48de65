#include "startup/marzul_b.h"

#include <memory>

#include "core/conversions.h"
#include "preview/marzul_r.h"
#include "runtime/app_screen.h"
#include "runtime/error_report.h"
#include "runtime/system_api.h"
#include "runtime/window.h"
#include "runtime/window_dpi.h"
#include "saver/marzul_s.h"
#include "settings/marzul_p.h"
#include "settings/settings_mode.h"
#include "startup/command_line.h"

namespace Marzul_B {

namespace {

bool AnotherCopyRuns() {
  auto& system = rt::System();
  return system.FindWindowW(nullptr, kSaverTitle) != nullptr ||
         system.FindWindowW(nullptr, kSettingsTitle) != nullptr;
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

int RunSaver(bool runMode) {
  auto saver = std::make_unique<Marzul_S>(ForSaver(runMode));
  if (!saver->Load()) {
    return 1;
  }
  return rt::RunMessageLoop();
}

}  // namespace

SaverStart ForSaver(bool runMode) {
  return SaverStart{&Density, &ZoomPercent, runMode, SetSaverRunning, EnableScreenSaving};
}

DialogStart ForDialog() {
  return DialogStart{Density,     &ZoomPercent, &AnimPointX, &AnimPointY,
                     AnimateOpen, AnimateClose, SaveDensity, StoredDensity};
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
      RunSettingsMode(ForDialog());
      return 0;
    case torvane::StartMode::Quit:
      return 0;
    case torvane::StartMode::Run:
      rt::System().ShowCursor(FALSE);
      SetSaverRunning(0);
      return RunSaver(true);
    default:
      return RunSaver(false);
  }
}

}  // namespace Marzul_B
