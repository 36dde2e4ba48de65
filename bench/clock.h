// The benches' clocks, in milliseconds: the performance counter for wall
// time, the process's own record for processor time and its creation.
#pragma once

#include <windows.h>

namespace measure {

inline ULONGLONG Ticks100ns(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

inline double NowMs() {
  static const double perMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / perMs;
}

// Kernel and user time of this process.
inline double CpuMs() {
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  return static_cast<double>(Ticks100ns(kernel) + Ticks100ns(user)) / 1e4;
}

}  // namespace measure
