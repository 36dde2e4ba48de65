#include "runtime/display_power.h"

#include <cstring>

#include "runtime/system_api.h"

namespace rt {
DisplayPowerWatch::~DisplayPowerWatch() { Unregister(); }

bool DisplayPowerWatch::Register(HWND window) {
  Unregister();
  const auto& system = System();
  if (system.RegisterPowerSettingNotification == nullptr) {
    return false;
  }
  registration_ = system.RegisterPowerSettingNotification(window, &kConsoleDisplayState,
                                                          DEVICE_NOTIFY_WINDOW_HANDLE);
  return registration_ != nullptr;
}

void DisplayPowerWatch::Unregister() {
  if (registration_ == nullptr) {
    return;
  }
  if (System().UnregisterPowerSettingNotification != nullptr) {
    System().UnregisterPowerSettingNotification(registration_);
  }
  registration_ = nullptr;
}

std::optional<DWORD> ConsoleDisplayStateFrom(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_POWERBROADCAST || wParam != PBT_POWERSETTINGCHANGE || lParam == 0) {
    return std::nullopt;
  }
  const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
  if (!IsEqualGUID(setting->PowerSetting, kConsoleDisplayState) ||
      setting->DataLength != sizeof(DWORD)) {
    return std::nullopt;
  }
  DWORD state = 0;
  std::memcpy(&state, setting->Data, sizeof state);
  return state;
}

}  // namespace rt
