// Measures the full-screen saver on the monitors it runs on: what one tick
// (the frame copies plus the repaints that show them) costs against the two
// bare copies per monitor no frame can do without, what memory the saver
// adds, how long it takes to show its first frame and how much processor
// time it takes.
//
// Prints one line of name=value pairs, all in milliseconds, MiB or percent:
//   RESULT size=WxH monitors=WxH,... tick_med= tick_p99= floor_med= ratio= ...
// tools/bench.sh gathers the lines of several runs into the table.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/display_state.h"
#include "bench/process_memory.h"
#include "runtime/display_power.h"
#include "runtime/monitors.h"
#include "runtime/persistent_image.h"
#include "runtime/timer.h"
#include "runtime/window.h"
#include "saver/marzul_s.h"
#include "startup/marzul_b.h"

namespace {

double g_qpcPerMs = 0.0;

double NowMs() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / g_qpcPerMs;
}

ULONGLONG Ticks100ns(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Milliseconds from the creation of this process to now, by the system's
// own record of the creation: the start-up before main counts too.
double MsSinceProcessCreation() {
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  using PreciseTime = VOID(WINAPI*)(LPFILETIME);
  static const auto precise = reinterpret_cast<PreciseTime>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
  FILETIME now{};
  if (precise != nullptr) {
    precise(&now);
  } else {
    GetSystemTimeAsFileTime(&now);
  }
  return static_cast<double>(Ticks100ns(now) - Ticks100ns(created)) / 1e4;
}

double CpuMs() {
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  return static_cast<double>(Ticks100ns(kernel) + Ticks100ns(user)) / 1e4;
}

using measure::Memory;
using measure::MemoryNow;

// --- Repaints of the saver's picture boxes (one a monitor), timed from
// their window procedure.

std::vector<HWND> g_boxes;
WNDPROC g_displayProc = nullptr;
double g_paintMs = 0.0;  // repaint time since last reset
int g_paints = 0;
double g_firstPaintEnd = 0.0;
// When each repaint of the primary monitor's box (the first made) began; in
// the saver's own loop each tick is followed by its repaints before anything
// else, so these are the ticks' times.
std::vector<double> g_paintStarts;

LRESULT CALLBACK TimedDisplayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) {
    return CallWindowProcW(g_displayProc, window, message, wParam, lParam);
  }
  const double start = NowMs();
  const LRESULT result = CallWindowProcW(g_displayProc, window, message, wParam, lParam);
  const double end = NowMs();
  g_paintMs += end - start;
  ++g_paints;
  if (window == g_boxes.front()) {
    g_paintStarts.push_back(start);
  }
  if (g_firstPaintEnd == 0.0) {
    g_firstPaintEnd = end;
  }
  return result;
}

// The picture boxes are created and first painted inside Load; catching
// their creation lets the timing wrap them before their first message. They
// are all of one class, so they share one window procedure.
HHOOK g_creationHook = nullptr;

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
    if ((create->lpcs->style & WS_CHILD) != 0) {
      auto* const box = reinterpret_cast<HWND>(wParam);
      g_boxes.push_back(box);
      g_displayProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TimedDisplayProc)));
    }
  }
  return CallNextHookEx(g_creationHook, code, wParam, lParam);
}

// --- Message pumping.

void Dispatch(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// Runs a message loop until `until` (a NowMs time), idling between
// messages as the saver's own loop does, so the window system gets its idle
// moments; ticks of the saver's timer come through it as through any loop.
void PumpUntil(double until) {
  MSG msg;
  for (;;) {
    // A tick longer than the timer's interval leaves a timer message always
    // waiting, so the time is checked between messages too.
    while (NowMs() < until && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Dispatch(msg);
    }
    const double left = until - NowMs();
    if (left <= 0.0) {
      return;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
  }
}

// Runs the program's own message loop, which the saver's timer keeps its
// cadence in, for `milliseconds`.
void RunOwnLoopFor(int milliseconds) {
  rt::Timer end([] { rt::EndProgram(0); }, static_cast<UINT>(milliseconds), rt::TimerKind::Plain);
  end.SetEnabled(true);
  rt::RunMessageLoop();
}

// --- Statistics.

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  const auto index =
      static_cast<std::size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
  return values[std::min(index, values.size() - 1)];
}

double Median(const std::vector<double>& values) { return Percentile(values, 0.5); }

// --- The floors, which do not share the saver's design. The screen floor:
// what reading the live screen costs, one unbanded copy of the monitor from
// the screen DC into a memory image of its size and one copy of that image
// to its picture box. The memory floor: two plain memcpy passes over the
// monitor's pixels, the least any frame made in memory can cost.

class ScreenFloor {
 public:
  ScreenFloor(const torvane::PixelRect& area, HWND window)
      : left_(area.Left),
        top_(area.Top),
        width_(area.Width),
        height_(area.Height),
        window_(window),
        bitmap_(rt::CreatePixelBitmap(width_, height_)),
        memory_(CreateCompatibleDC(nullptr)),
        old_(SelectObject(memory_, bitmap_)),
        screen_(GetDC(nullptr)),
        windowDc_(GetDC(window_)) {}
  ~ScreenFloor() {
    ReleaseDC(window_, windowDc_);
    ReleaseDC(nullptr, screen_);
    SelectObject(memory_, old_);
    DeleteDC(memory_);
    DeleteObject(bitmap_);
  }
  ScreenFloor(const ScreenFloor&) = delete;
  ScreenFloor& operator=(const ScreenFloor&) = delete;

  void Run() const {
    BitBlt(memory_, 0, 0, width_, height_, screen_, left_, top_, SRCCOPY);
    BitBlt(windowDc_, 0, 0, width_, height_, memory_, 0, 0, SRCCOPY);
  }

 private:
  int left_;
  int top_;
  int width_;
  int height_;
  HWND window_;
  HBITMAP bitmap_ = nullptr;
  HDC memory_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HDC screen_ = nullptr;
  HDC windowDc_ = nullptr;
};

class MemoryFloor {
 public:
  explicit MemoryFloor(const torvane::PixelRect& area)
      : a_(static_cast<std::size_t>(area.Width) * area.Height, 0x00102030U),
        b_(a_.size(), 0x00405060U) {}

  void Run() {
    std::memcpy(b_.data(), a_.data(), a_.size() * sizeof(std::uint32_t));
    std::memcpy(a_.data(), b_.data(), a_.size() * sizeof(std::uint32_t));
  }

 private:
  std::vector<std::uint32_t> a_;
  std::vector<std::uint32_t> b_;
};

struct Options {
  int Ticks = 600;
  int Blocks = 10;
  int Settle = 5;
  int SteadyMs = 4000;
  int Density = 3;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--ticks") == 0) {
      options.Ticks = std::max(value, 1);
    } else if (std::strcmp(argv[i], "--steady-ms") == 0) {
      options.SteadyMs = std::max(value, 100);
    } else if (std::strcmp(argv[i], "--density") == 0) {
      options.Density = value;
    } else if (std::strcmp(argv[i], "--blocks") == 0) {
      options.Blocks = std::max(value, 1);
    } else if (std::strcmp(argv[i], "--settle") == 0) {
      options.Settle = std::max(value, 0);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  g_qpcPerMs = static_cast<double>(frequency.QuadPart) / 1000.0;
  const double mainAt = NowMs();
  const double creationToMain = MsSinceProcessCreation();
  const Options options = ParseOptions(argc, argv);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const std::vector<torvane::PixelRect> monitors = rt::MonitorAreas();
  std::string layout;
  for (const torvane::PixelRect& monitor : monitors) {
    if (!layout.empty()) {
      layout += ',';
    }
    layout += std::to_string(monitor.Width);
    layout += 'x';
    layout += std::to_string(monitor.Height);
  }

  Marzul_B::Density = static_cast<std::int16_t>(options.Density);
  Marzul_S saver{Marzul_B::ForSaver(false)};
  const Memory before = MemoryNow();

  // Start-up: Load covers the screen, takes the snapshot and starts the
  // timer; the first frame is the snapshot's first repaint.
  g_creationHook = SetWindowsHookExW(WH_CBT, &CreationHook, nullptr, GetCurrentThreadId());
  const double loadAt = NowMs();
  if (!saver.Load()) {
    std::fprintf(stderr, "bench: the saver did not load\n");
    return 1;
  }
  UnhookWindowsHookEx(g_creationHook);
  bool watched = saver.MonitorCount() == monitors.size() && g_boxes.size() == monitors.size();
  for (std::size_t i = 0; watched && i < monitors.size(); ++i) {
    watched = g_boxes[i] == saver.DisplayOn(i).hWnd();
  }
  if (!watched) {
    std::fprintf(stderr, "bench: could not watch a picture box on each monitor\n");
    return 1;
  }
  const double giveUp = NowMs() + 10000.0;
  while (g_firstPaintEnd == 0.0 && NowMs() < giveUp) {
    PumpUntil(NowMs() + 1.0);
  }
  const double loadToFrame = g_firstPaintEnd - loadAt;
  const double startToFrame = creationToMain + (g_firstPaintEnd - mainAt);

  // Steady state with the saver's own 20 ms timer in the program's own
  // loop: processor share, tick rate and period, and memory, before the
  // floor's image exists.
  RunOwnLoopFor(1000);
  g_paintStarts.clear();
  g_paintStarts.reserve(static_cast<std::size_t>(options.SteadyMs));
  const double cpuStart = CpuMs();
  const double wallStart = NowMs();
  const long long faultsStart = measure::PageFaultsNow();
  RunOwnLoopFor(options.SteadyMs);
  const double wall = NowMs() - wallStart;
  const long long steadyFaultCount = measure::PageFaultsNow() - faultsStart;
  const double cpuShare = 100.0 * (CpuMs() - cpuStart) / wall;
  const double ticksPerSecond = 1000.0 * static_cast<double>(g_paintStarts.size()) / wall;
  std::vector<double> periods;
  for (std::size_t i = 1; i < g_paintStarts.size(); ++i) {
    periods.push_back(g_paintStarts[i] - g_paintStarts[i - 1]);
  }
  const Memory steady = MemoryNow();
  const double steadyFaults = g_paintStarts.empty() ? 0.0
                                                    : static_cast<double>(steadyFaultCount) /
                                                          static_cast<double>(g_paintStarts.size());

  // The display off for 2 s, as the system reports it: the saver's own loop
  // should run no tick and take next to no processor time meanwhile.
  measure::SendDisplayState(saver.hWnd(), 0);
  g_paintStarts.clear();
  const double offCpuStart = CpuMs();
  const double offWallStart = NowMs();
  RunOwnLoopFor(2000);
  const double offCpuShare = 100.0 * (CpuMs() - offCpuStart) / (NowMs() - offWallStart);
  const std::size_t offTicks = g_paintStarts.size();
  measure::SendDisplayState(saver.hWnd(), 1);

  // Ticks driven by hand, each followed by its repaint, and the two floors
  // on the same screen, in alternating blocks, so slow drifts of a noisy
  // machine hit all alike. Each step starts a 20 ms slot, as the timer
  // would, and the loop idles between, as the saver's does. The first steps
  // of a block are dropped. Each kind's processor time and page faults are
  // summed over its blocks.
  saver.Timer1.SetEnabled(false);
  struct Kind {
    std::vector<double> Times;
    double CpuMs = 0.0;
    long long Faults = 0;
    int Steps = 0;
  };
  Kind tick;
  Kind screenFloor;
  Kind memoryFloor;
  std::vector<double> copies;
  std::vector<double> paints;
  {
    std::vector<std::unique_ptr<ScreenFloor>> screens;
    std::vector<std::unique_ptr<MemoryFloor>> memories;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
      screens.push_back(std::make_unique<ScreenFloor>(monitors[i], g_boxes[i]));
      memories.push_back(std::make_unique<MemoryFloor>(monitors[i]));
    }
    const int perBlock = (options.Ticks + options.Blocks - 1) / options.Blocks;
    // Room for every figure before the first: a vector that grows maps
    // fresh memory, which would count as the measured step's page faults.
    const auto steps = static_cast<std::size_t>(options.Settle + perBlock) *
                       static_cast<std::size_t>(options.Blocks);
    for (std::vector<double>* figures :
         {&tick.Times, &screenFloor.Times, &memoryFloor.Times, &copies, &paints}) {
      figures->reserve(steps);
    }
    double slot = NowMs();
    auto next = [&slot] { slot = std::max(slot + 20.0, NowMs()); };
    // One block of `step`, which returns the time its step took.
    auto block = [&](Kind& kind, auto step) {
      for (int i = 0; i < options.Settle + perBlock; ++i) {
        PumpUntil(slot);
        const bool counted = i >= options.Settle;
        const double cpu = CpuMs();
        const long long faults = measure::PageFaultsNow();
        const double took = step();
        if (counted) {
          kind.CpuMs += CpuMs() - cpu;
          kind.Faults += measure::PageFaultsNow() - faults;
          kind.Times.push_back(took);
          ++kind.Steps;
        }
        next();
      }
    };
    auto tickStep = [&] {
      g_paintMs = 0.0;
      const double start = NowMs();
      saver.Timer1_Timer();
      const double copied = NowMs();
      for (const HWND box : g_boxes) {
        UpdateWindow(box);
      }
      const double end = NowMs();
      copies.push_back(copied - start);
      paints.push_back(g_paintMs);
      return end - start;
    };
    auto screenStep = [&] {
      const double start = NowMs();
      for (const auto& floor : screens) {
        floor->Run();
      }
      return NowMs() - start;
    };
    auto memoryStep = [&] {
      const double start = NowMs();
      for (const auto& floor : memories) {
        floor->Run();
      }
      return NowMs() - start;
    };
    for (int b = 0; b < options.Blocks; ++b) {
      switch (b % 3) {
        case 0:
          block(tick, tickStep);
          block(screenFloor, screenStep);
          block(memoryFloor, memoryStep);
          break;
        case 1:
          block(screenFloor, screenStep);
          block(memoryFloor, memoryStep);
          block(tick, tickStep);
          break;
        default:
          block(memoryFloor, memoryStep);
          block(tick, tickStep);
          block(screenFloor, screenStep);
          break;
      }
    }
  }

  const auto perStep = [](const Kind& kind, double total) {
    return kind.Steps > 0 ? total / kind.Steps : 0.0;
  };
  const double tickMedian = Median(tick.Times);
  const double screenMedian = Median(screenFloor.Times);
  const double memoryMedian = Median(memoryFloor.Times);
  const double tickCpu = perStep(tick, tick.CpuMs);
  const double screenCpu = perStep(screenFloor, screenFloor.CpuMs);
  const double memoryCpu = perStep(memoryFloor, memoryFloor.CpuMs);
  std::printf(
      "RESULT size=%dx%d monitors=%s ticks=%zu tick_med=%.3f tick_p99=%.3f screen_med=%.3f "
      "memory_med=%.3f screen_ratio=%.3f memory_ratio=%.3f tick_cpu=%.3f screen_cpu=%.3f "
      "memory_cpu=%.3f cpu_screen_ratio=%.3f cpu_memory_ratio=%.3f tick_faults=%.2f "
      "screen_faults=%.2f memory_faults=%.2f steady_faults=%.2f copy_med=%.3f paint_med=%.3f "
      "added_mib=%.1f before_mib=%.1f steady_mib=%.1f peak_mib=%.1f start_ms=%.0f load_ms=%.0f "
      "cpu_pct=%.1f fps=%.1f period_med=%.2f period_p95=%.2f off_cpu_pct=%.1f off_ticks=%zu\n",
      width, height, layout.c_str(), tick.Times.size(), tickMedian, Percentile(tick.Times, 0.99),
      screenMedian, memoryMedian, screenMedian > 0.0 ? tickMedian / screenMedian : 0.0,
      memoryMedian > 0.0 ? tickMedian / memoryMedian : 0.0, tickCpu, screenCpu, memoryCpu,
      screenCpu > 0.0 ? tickCpu / screenCpu : 0.0, memoryCpu > 0.0 ? tickCpu / memoryCpu : 0.0,
      perStep(tick, static_cast<double>(tick.Faults)),
      perStep(screenFloor, static_cast<double>(screenFloor.Faults)),
      perStep(memoryFloor, static_cast<double>(memoryFloor.Faults)), steadyFaults, Median(copies),
      Median(paints), steady.Private - before.Private, before.Private, steady.Private, steady.Peak,
      startToFrame, loadToFrame, cpuShare, ticksPerSecond, Median(periods),
      Percentile(periods, 0.95), offCpuShare, offTicks);
  std::fflush(stdout);
  return 0;
}
