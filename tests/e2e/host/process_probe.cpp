// Reads, from outside, what a process shows and holds: the window with the
// given title (styles, rectangle), how many visible top-level windows its
// process has, and the process's GDI objects and memory. One line of
// key=value pairs on stdout. With --close it then asks the window to close
// (WM_CLOSE), as the system does when it ends a program.
//   process_probe TITLE [--close]
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <winternl.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// Wine does not count GUI objects for GetGuiResources, but keeps every live
// GDI object of a process in the handle table the PEB points to (the same
// layout older Windows shared with user mode). Its entries are read here.
struct GdiHandleEntry {
  UINT64 Object;
  ULONG Owner;
  USHORT Unique;
  UCHAR Type;
  UCHAR Flags;
  UINT64 UserPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24, "entry layout");
constexpr size_t kGdiTableEntries = 0x10000;
constexpr size_t kPebGdiTableOffset = 0xF8;  // PEB64.GdiSharedHandleTable

using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

long CountGdiTableEntries(HANDLE process) {
  auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  if (query == nullptr) {
    return -1;
  }
  PROCESS_BASIC_INFORMATION basic{};
  if (query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
    return -1;
  }
  UINT64 table = 0;
  const auto* peb = static_cast<const char*>(static_cast<void*>(basic.PebBaseAddress));
  if (!ReadProcessMemory(process, peb + kPebGdiTableOffset, &table, sizeof table, nullptr) ||
      table == 0) {
    return -1;
  }
  std::vector<GdiHandleEntry> entries(kGdiTableEntries);
  if (!ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<UINT_PTR>(table)),
                         entries.data(), entries.size() * sizeof(GdiHandleEntry), nullptr)) {
    return -1;
  }
  long live = 0;
  for (const GdiHandleEntry& entry : entries) {
    if (entry.Type != 0) {
      ++live;
    }
  }
  return live;
}

struct TopLevelCount {
  DWORD pid;
  int visible;
};

BOOL CALLBACK CountVisible(HWND window, LPARAM data) {
  auto* count = reinterpret_cast<TopLevelCount*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == count->pid && IsWindowVisible(window)) {
    ++count->visible;
  }
  return TRUE;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) {
    std::fprintf(stderr, "usage: process_probe TITLE [--close]\n");
    return 2;
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) {
    std::printf("window=none\n");
    return 1;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  RECT rect{};
  GetWindowRect(window, &rect);
  RECT client{};
  GetClientRect(window, &client);
  TopLevelCount count{pid, 0};
  EnumWindows(CountVisible, reinterpret_cast<LPARAM>(&count));
  std::printf(
      "style=0x%08lx exstyle=0x%08lx rect=%ld,%ld,%ld,%ld client=%ld,%ld visible_toplevel=%d ",
      static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
      static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)), rect.left, rect.top,
      rect.right, rect.bottom, client.right, client.bottom, count.visible);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (process == nullptr) {
    std::printf("pid=%lu open=failed error=%lu\n", pid, GetLastError());
    return 1;
  }
  SetLastError(0);
  long gdi = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
  const char* gdiSource = "GetGuiResources";
  if (gdi == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
    gdi = CountGdiTableEntries(process);
    gdiSource = "handle_table";
  }
  const DWORD user = GetGuiResources(process, GR_USEROBJECTS);
  DWORD handles = 0;
  GetProcessHandleCount(process, &handles);
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof(memory);
  const BOOL haveMemory = GetProcessMemoryInfo(
      process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
  std::printf(
      "pid=%lu gdi=%ld gdi_source=%s user=%lu handles=%lu memory=%d private=%llu working_set=%llu "
      "pagefile=%llu\n",
      pid, gdi, gdiSource, user, handles, haveMemory ? 1 : 0,
      static_cast<unsigned long long>(memory.PrivateUsage),
      static_cast<unsigned long long>(memory.WorkingSetSize),
      static_cast<unsigned long long>(memory.PagefileUsage));
  CloseHandle(process);
  if (argc > 2 && std::wcscmp(argv[2], L"--close") == 0) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return 0;
}
