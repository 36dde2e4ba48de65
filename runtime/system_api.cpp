#include "runtime/system_api.h"

#include <shellapi.h>
#include <shlobj.h>

namespace rt {

const SystemApi& RealSystem() {
  static const SystemApi real = [] {
    SystemApi api;
    api.GetDC = ::GetDC;
    api.ReleaseDC = ::ReleaseDC;
    api.SystemParametersInfoA = ::SystemParametersInfoA;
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
    return api;
  }();
  return real;
}

SystemApi& System() {
  static SystemApi current = RealSystem();
  return current;
}

}  // namespace rt
