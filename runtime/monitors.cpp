#include "runtime/monitors.h"

#include <windows.h>

#include <algorithm>

namespace rt {
namespace {

struct Listed {
  torvane::PixelRect Area;
  bool Primary = false;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC /*dc*/, LPRECT /*clip*/, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info) != 0) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<Listed>*>(list)->push_back(
        {{r.left, r.top, r.right - r.left, r.bottom - r.top},
         (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  return TRUE;
}

}  // namespace

std::vector<torvane::PixelRect> MonitorAreas() {
  std::vector<Listed> listed;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&listed));
  std::stable_partition(listed.begin(), listed.end(), [](const Listed& m) { return m.Primary; });
  std::vector<torvane::PixelRect> areas;
  areas.reserve(listed.size());
  for (const Listed& m : listed) {
    areas.push_back(m.Area);
  }
  if (areas.empty()) {
    areas.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  }
  return areas;
}

}  // namespace rt
