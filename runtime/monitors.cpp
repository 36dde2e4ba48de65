#include "runtime/monitors.h"

#include <windows.h>

#include <algorithm>

namespace rt {
namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC /*dc*/, LPRECT /*clip*/, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info) != 0) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<ListedMonitor>*>(list)->push_back(
        {{r.left, r.top, r.right - r.left, r.bottom - r.top},
         (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  return TRUE;
}

}  // namespace

std::vector<ListedMonitor> SystemMonitors() {
  std::vector<ListedMonitor> listed;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&listed));
  return listed;
}

MonitorListSource& MonitorList() {
  static MonitorListSource source = SystemMonitors;
  return source;
}

std::vector<torvane::PixelRect> MonitorAreas() {
  std::vector<ListedMonitor> listed = MonitorList()();
  std::stable_partition(listed.begin(), listed.end(),
                        [](const ListedMonitor& m) { return m.Primary; });
  std::vector<torvane::PixelRect> areas;
  areas.reserve(listed.size());
  for (const ListedMonitor& m : listed) {
    areas.push_back(m.Area);
  }
  if (areas.empty()) {
    areas.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  }
  return areas;
}

}  // namespace rt
