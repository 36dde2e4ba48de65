// This process's memory, as the bench and the memory tests read it.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The page faults this process has taken. Under Wine the system's count is
// not kept, but the program is a Linux process whose faults (minor and
// major, fields 10 and 12) are in /proc/PID/stat, reached as Z:. Its own
// /proc/self is the Wine server's, so the runner hands it its id in
// TORVANE_UNIX_PID; the entry counts only when it names this program.
inline long long PageFaultsNow() {
  char path[64] = {};
  const char* pid = std::getenv("TORVANE_UNIX_PID");
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  const char* slash = std::strrchr(module, '\\');
  const std::string name(slash != nullptr ? slash + 1 : module);
  std::FILE* stat = nullptr;
  if (pid != nullptr && std::snprintf(path, sizeof path, R"(Z:\proc\%s\stat)", pid) > 0) {
    stat = std::fopen(path, "rb");
  }
  if (stat != nullptr) {
    char text[1024] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    text[length] = '\0';
    // "PID (NAME) state ppid pgrp session tty tpgid flags minflt cminflt
    // majflt ...", the name cut to 15 characters.
    const char* open = std::strchr(text, '(');
    const char* close = std::strrchr(text, ')');
    long long minor = 0;
    long long major = 0;
    if (open != nullptr && close != nullptr && std::string(open + 1, close) == name.substr(0, 15) &&
        std::sscanf(close + 1, " %*c %*d %*d %*d %*d %*d %*u %lld %*u %lld", &minor, &major) == 2) {
      return minor + major;
    }
  }
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<long long>(counters.PageFaultCount);
}

}  // namespace measure
