// Reads, from outside, what a process shows and holds: the window with the
// given title (styles, rectangle), how many visible top-level windows its
// process has, and the process's GDI objects, USER objects, kernel handles
// and memory. One line of key=value pairs on stdout; each count says which
// source gave it (*_source) and, where the system's own call is a stub
// (Wine's are), names it (*_stub). With --close it then asks the window to
// close (WM_CLOSE), as the system does when it ends a program, and prints
// how long after the post the process ended.
//   process_probe TITLE [--close]
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <winternl.h>

#include <algorithm>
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
using QuerySystem = NTSTATUS(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);

template <typename Function>
Function NtFunction(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

long CountGdiTableEntries(HANDLE process) {
  auto query = NtFunction<QueryProcess>("NtQueryInformationProcess");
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

// The system-wide handle list (SystemHandleInformation), as NT lays it out.
struct SystemHandleEntry {
  USHORT OwnerPid;
  USHORT BackTraceIndex;
  UCHAR ObjectType;
  UCHAR HandleFlags;
  USHORT HandleValue;
  PVOID Object;
  ULONG GrantedAccess;
};
struct SystemHandleList {
  ULONG Count;
  SystemHandleEntry Handles[1];
};
constexpr auto kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
constexpr auto kProcessHandleCount = static_cast<PROCESSINFOCLASS>(20);
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// The handles the process holds, from the list of every handle in the
// system; -1 when the list cannot be had.
long CountSystemHandles(DWORD pid) {
  auto query = NtFunction<QuerySystem>("NtQuerySystemInformation");
  if (query == nullptr) {
    return -1;
  }
  std::vector<unsigned char> buffer(1 << 20);
  for (;;) {
    ULONG needed = 0;
    const NTSTATUS status =
        query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == kInfoLengthMismatch) {
      buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status != 0) {
      return -1;
    }
    break;
  }
  const auto* list = reinterpret_cast<const SystemHandleList*>(buffer.data());
  long count = 0;
  for (ULONG i = 0; i < list->Count; ++i) {
    // The entry keeps only the low 16 bits of the owner's id.
    if (list->Handles[i].OwnerPid == static_cast<USHORT>(pid)) {
      ++count;
    }
  }
  return count;
}

// The windows a process owns: top-level (shown or not), their children at
// any depth, and message-only windows.
struct WindowCount {
  DWORD pid;
  int visible;
  long all;
};

void CountIfOwned(HWND window, WindowCount* count) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == count->pid) {
    ++count->all;
  }
}

BOOL CALLBACK CountChild(HWND window, LPARAM data) {
  CountIfOwned(window, reinterpret_cast<WindowCount*>(data));
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM data) {
  auto* count = reinterpret_cast<WindowCount*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == count->pid && IsWindowVisible(window)) {
    ++count->visible;
  }
  CountIfOwned(window, count);
  EnumChildWindows(window, CountChild, data);
  return TRUE;
}

WindowCount CountWindows(DWORD pid) {
  WindowCount count{pid, 0, 0};
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    CountIfOwned(window, &count);
    EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(&count));
  }
  return count;
}

// Committed private memory, region by region: what "private bytes" is on
// Windows, for when the system does not report it for another process.
unsigned long long CommittedPrivate(HANDLE process) {
  unsigned long long total = 0;
  MEMORY_BASIC_INFORMATION region{};
  const char* at = nullptr;
  while (VirtualQueryEx(process, at, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
      total += region.RegionSize;
    }
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) {
      break;
    }
    at = next;
  }
  return total;
}

// One line of the window's and its process's figures; false when the
// process cannot be opened.
bool Report(HWND window, DWORD pid) {
  RECT rect{};
  GetWindowRect(window, &rect);
  RECT client{};
  GetClientRect(window, &client);
  const WindowCount count = CountWindows(pid);
  std::printf(
      "style=0x%08lx exstyle=0x%08lx rect=%ld,%ld,%ld,%ld client=%ld,%ld visible_toplevel=%d ",
      static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
      static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)), rect.left, rect.top,
      rect.right, rect.bottom, client.right, client.bottom, count.visible);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (process == nullptr) {
    std::printf("pid=%lu open=failed error=%lu\n", pid, GetLastError());
    return false;
  }
  SetLastError(0);
  long gdi = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
  const char* gdiSource = "GetGuiResources";
  if (gdi == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
    gdi = CountGdiTableEntries(process);
    gdiSource = "handle_table";
  }
  SetLastError(0);
  long user = static_cast<long>(GetGuiResources(process, GR_USEROBJECTS));
  const DWORD userError = GetLastError();
  std::printf("user_api=%ld user_api_error=%lu ", user, userError);
  const char* userSource = "GetGuiResources";
  if (user == 0 && userError == ERROR_CALL_NOT_IMPLEMENTED) {
    user = count.all;
    userSource = "windows";
  }
  DWORD apiHandles = 0;
  const BOOL haveApiHandles = GetProcessHandleCount(process, &apiHandles);
  ULONG ntHandles = 0;
  auto queryProcess = NtFunction<QueryProcess>("NtQueryInformationProcess");
  const NTSTATUS ntStatus =
      queryProcess != nullptr
          ? queryProcess(process, kProcessHandleCount, &ntHandles, sizeof ntHandles, nullptr)
          : -1;
  const long listed = CountSystemHandles(pid);
  std::printf(
      "handles_api=%lu handles_api_ok=%d handles_nt=%lu handles_nt_status=0x%lx handles_list=%ld ",
      apiHandles, haveApiHandles ? 1 : 0, ntHandles, static_cast<unsigned long>(ntStatus), listed);
  // A live process holds at least a few handles, so 0 is a stub's answer.
  long handles = static_cast<long>(apiHandles);
  const char* handlesSource = "GetProcessHandleCount";
  if (!haveApiHandles || apiHandles == 0) {
    handles = listed;
    handlesSource = "system_handles";
  }
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof(memory);
  const BOOL haveMemory = GetProcessMemoryInfo(
      process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
  unsigned long long priv = memory.PrivateUsage;
  const char* privateSource = "PrivateUsage";
  if (priv == 0) {
    priv = CommittedPrivate(process);
    privateSource = "committed_private";
  }
  std::printf(
      "pid=%lu windows=%ld gdi=%ld gdi_source=%s user=%ld user_source=%s handles=%ld "
      "handles_source=%s memory=%d private=%llu private_source=%s private_usage=%llu "
      "working_set=%llu pagefile=%llu\n",
      pid, count.all, gdi, gdiSource, user, userSource, handles, handlesSource, haveMemory ? 1 : 0,
      priv, privateSource, static_cast<unsigned long long>(memory.PrivateUsage),
      static_cast<unsigned long long>(memory.WorkingSetSize),
      static_cast<unsigned long long>(memory.PagefileUsage));
  CloseHandle(process);
  return true;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) {
    std::fprintf(stderr, "usage: process_probe TITLE [--close | --probes N]\n");
    return 2;
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) {
    std::printf("window=none\n");
    return 1;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Several probes from one start, 50 ms apart: Wine's start costs more
  // than the probes themselves.
  const int probes = argc > 3 && std::wcscmp(argv[2], L"--probes") == 0
                         ? std::max(1, static_cast<int>(std::wcstol(argv[3], nullptr, 10)))
                         : 1;
  for (int i = 0; i < probes; ++i) {
    if (i > 0) {
      Sleep(50);
    }
    if (!Report(window, pid)) {
      return 1;
    }
  }
  if (argc > 2 && std::wcscmp(argv[2], L"--close") == 0) {
    // The time to the process's end is taken here, from the post: this
    // program's own start under Wine must not count against the window.
    HANDLE ending = OpenProcess(SYNCHRONIZE, FALSE, pid);
    const ULONGLONG posted = GetTickCount64();
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (ending != nullptr) {
      const DWORD waited = WaitForSingleObject(ending, 5000);
      if (waited == WAIT_OBJECT_0) {
        std::printf("closed_after_ms=%llu\n", GetTickCount64() - posted);
      } else {
        std::printf("closed_after_ms=none\n");
      }
      CloseHandle(ending);
    }
  }
  return 0;
}
