#include "runtime/system_api.h"

#include <shellapi.h>
#include <shlobj.h>

namespace rt {
namespace {

// Taken from user32 by name, so the program still starts on a Windows that
// lacks the function (and builds against an import library that lacks it).
template <typename Function>
Function FromUser32(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) {
    return nullptr;
  }
  // Through the generic function type, which converts to any other.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

}  // namespace

const SystemApi& RealSystem() {
  static const SystemApi real = [] {
    SystemApi api;
    api.GetDC = ::GetDC;
    api.ReleaseDC = ::ReleaseDC;
    api.SystemParametersInfoA = ::SystemParametersInfoA;
    api.SystemParametersInfoW = ::SystemParametersInfoW;
    api.GetPrivateProfileStringW = ::GetPrivateProfileStringW;
    api.WritePrivateProfileStringW = ::WritePrivateProfileStringW;
    api.SHGetFolderPathW = ::SHGetFolderPathW;
    api.GetCursorPos = ::GetCursorPos;
    api.WindowFromPoint = ::WindowFromPoint;
    api.DrawAnimatedRects = ::DrawAnimatedRects;
    api.ShowCursor = ::ShowCursor;
    api.GetWindowRect = ::GetWindowRect;
    api.FindWindowW = ::FindWindowW;
    api.SetParent = ::SetParent;
    api.ShellExecuteW = ::ShellExecuteW;
    api.CreateWaitableTimerExW = ::CreateWaitableTimerExW;
    api.CreateDIBSection = ::CreateDIBSection;
    api.CreateCompatibleDC = ::CreateCompatibleDC;
    api.SetTimer = ::SetTimer;
    api.RegisterPowerSettingNotification =
        FromUser32<decltype(api.RegisterPowerSettingNotification)>(
            "RegisterPowerSettingNotification");
    api.UnregisterPowerSettingNotification =
        FromUser32<decltype(api.UnregisterPowerSettingNotification)>(
            "UnregisterPowerSettingNotification");
    return api;
  }();
  return real;
}

SystemApi& System() {
  static SystemApi current = RealSystem();
  return current;
}

}  // namespace rt
