// This process's memory, as the bench and the memory tests read it.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>

namespace measure {

struct Memory {
  double Private = 0.0;  // MiB
  double Peak = 0.0;     // MiB
};

// Wine leaves PrivateUsage 0 and reports the private (anonymous) pages as
// PagefileUsage, which on Windows is the same commit charge; its peak
// fields are the current value, so the peak is the working set's.
inline Memory MemoryNow() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  const SIZE_T priv = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
  const SIZE_T peak = std::max(counters.PeakWorkingSetSize, counters.PeakPagefileUsage);
  return Memory{static_cast<double>(priv) / 1048576.0, static_cast<double>(peak) / 1048576.0};
}

}  // namespace measure
