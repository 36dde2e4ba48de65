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

#include "bench/clock.h"
#include "bench/display_state.h"
#include "bench/layout_text.h"
#include "bench/process_memory.h"
#include "runtime/display_power.h"
#include "runtime/monitors.h"
#include "runtime/owned.h"
#include "runtime/persistent_image.h"
#include "runtime/timer.h"
#include "runtime/window.h"
#include "saver/marzul_s.h"
#include "startup/marzul_b.h"

namespace {

using measure::CpuMs;
using measure::NowMs;
using measure::Ticks100ns;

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
      : area_(area),
        bitmap_(rt::CreatePixelBitmap(area.Width, area.Height)),
        memory_(CreateCompatibleDC(nullptr)),
        selection_(memory_.Get(), bitmap_.Get()),
        screen_(nullptr),
        window_(window) {}

  void Run() const {
    BitBlt(memory_.Get(), 0, 0, area_.Width, area_.Height, screen_.Get(), area_.Left, area_.Top,
           SRCCOPY);
    BitBlt(window_.Get(), 0, 0, area_.Width, area_.Height, memory_.Get(), 0, 0, SRCCOPY);
  }

 private:
  torvane::PixelRect area_;
  rt::OwnedBitmap bitmap_;
  rt::OwnedMemoryDc memory_;
  rt::Selection selection_;  // after the DC: deselected before it is deleted
  rt::WindowDc screen_;
  rt::WindowDc window_;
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

// --- The steps of a run.

struct StartUp {
  double StartToFrame = 0.0;
  double LoadToFrame = 0.0;
};

// Load covers the screen, takes the snapshot and starts the timer; the
// first frame is the snapshot's first repaint. False when the saver did not
// load or a monitor's box could not be watched.
bool LoadWatched(Marzul_S& saver, const std::vector<torvane::PixelRect>& monitors, double mainAt,
                 double creationToMain, StartUp& startUp) {
  g_creationHook = SetWindowsHookExW(WH_CBT, &CreationHook, nullptr, GetCurrentThreadId());
  const double loadAt = NowMs();
  if (!saver.Load()) {
    std::fprintf(stderr, "bench: the saver did not load\n");
    return false;
  }
  UnhookWindowsHookEx(g_creationHook);
  bool watched = saver.MonitorCount() == monitors.size() && g_boxes.size() == monitors.size();
  for (std::size_t i = 0; watched && i < monitors.size(); ++i) {
    watched = g_boxes[i] == saver.DisplayOn(i).hWnd();
  }
  if (!watched) {
    std::fprintf(stderr, "bench: could not watch a picture box on each monitor\n");
    return false;
  }
  const double giveUp = NowMs() + 10000.0;
  while (g_firstPaintEnd == 0.0 && NowMs() < giveUp) {
    PumpUntil(NowMs() + 1.0);
  }
  startUp.LoadToFrame = g_firstPaintEnd - loadAt;
  startUp.StartToFrame = creationToMain + (g_firstPaintEnd - mainAt);
  return true;
}

struct Steady {
  double CpuShare = 0.0;
  double TicksPerSecond = 0.0;
  std::vector<double> Periods;
  double FaultsPerTick = 0.0;
  Memory At;
};

// The saver's own 20 ms timer in the program's own loop after a second of
// warm-up: processor share, tick rate and period, page faults and memory,
// before the floors' images exist.
Steady RunSteadily(int milliseconds) {
  RunOwnLoopFor(1000);
  g_paintStarts.clear();
  g_paintStarts.reserve(static_cast<std::size_t>(milliseconds));
  const double cpuStart = CpuMs();
  const double wallStart = NowMs();
  const long long faultsStart = measure::PageFaultsNow();
  RunOwnLoopFor(milliseconds);
  const double wall = NowMs() - wallStart;
  const long long faults = measure::PageFaultsNow() - faultsStart;
  Steady steady;
  steady.CpuShare = 100.0 * (CpuMs() - cpuStart) / wall;
  steady.TicksPerSecond = 1000.0 * static_cast<double>(g_paintStarts.size()) / wall;
  for (std::size_t i = 1; i < g_paintStarts.size(); ++i) {
    steady.Periods.push_back(g_paintStarts[i] - g_paintStarts[i - 1]);
  }
  steady.At = MemoryNow();
  steady.FaultsPerTick = g_paintStarts.empty() ? 0.0
                                               : static_cast<double>(faults) /
                                                     static_cast<double>(g_paintStarts.size());
  return steady;
}

struct DisplayOff {
  double CpuShare = 0.0;
  std::size_t Ticks = 0;
};

// The display off for 2 s, as the system reports it: the saver's own loop
// should run no tick and take next to no processor time meanwhile.
DisplayOff RunWithDisplayOff(const Marzul_S& saver) {
  measure::SendDisplayState(saver.hWnd(), 0);
  g_paintStarts.clear();
  const double cpuStart = CpuMs();
  const double wallStart = NowMs();
  RunOwnLoopFor(2000);
  DisplayOff off;
  off.CpuShare = 100.0 * (CpuMs() - cpuStart) / (NowMs() - wallStart);
  off.Ticks = g_paintStarts.size();
  measure::SendDisplayState(saver.hWnd(), 1);
  return off;
}

struct Kind {
  std::vector<double> Times;
  double CpuMs = 0.0;
  long long Faults = 0;
  int Steps = 0;
};

struct Blocks {
  Kind Tick;
  Kind ScreenFloor;
  Kind MemoryFloor;
  std::vector<double> Copies;
  std::vector<double> Paints;
};

// Ticks driven by hand, each followed by its repaint, and the two floors on
// the same screen, in alternating blocks, so slow drifts of a noisy machine
// hit all alike. Each step starts a 20 ms slot, as the timer would, and the
// loop idles between, as the saver's does. The first steps of a block are
// dropped. Each kind's processor time and page faults are summed over its
// blocks.
Blocks RunBlocks(Marzul_S& saver, const std::vector<torvane::PixelRect>& monitors,
                 const Options& options) {
  saver.Timer1.SetEnabled(false);
  Blocks blocks;
  std::vector<std::unique_ptr<ScreenFloor>> screens;
  std::vector<std::unique_ptr<MemoryFloor>> memories;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    screens.push_back(std::make_unique<ScreenFloor>(monitors[i], g_boxes[i]));
    memories.push_back(std::make_unique<MemoryFloor>(monitors[i]));
  }
  const int perBlock = (options.Ticks + options.Blocks - 1) / options.Blocks;
  // Room for every figure before the first: a vector that grows maps fresh
  // memory, which would count as the measured step's page faults.
  const auto steps = static_cast<std::size_t>(options.Settle + perBlock) *
                     static_cast<std::size_t>(options.Blocks);
  for (std::vector<double>* figures : {&blocks.Tick.Times, &blocks.ScreenFloor.Times,
                                       &blocks.MemoryFloor.Times, &blocks.Copies, &blocks.Paints}) {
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
    blocks.Copies.push_back(copied - start);
    blocks.Paints.push_back(g_paintMs);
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
        block(blocks.Tick, tickStep);
        block(blocks.ScreenFloor, screenStep);
        block(blocks.MemoryFloor, memoryStep);
        break;
      case 1:
        block(blocks.ScreenFloor, screenStep);
        block(blocks.MemoryFloor, memoryStep);
        block(blocks.Tick, tickStep);
        break;
      default:
        block(blocks.MemoryFloor, memoryStep);
        block(blocks.Tick, tickStep);
        block(blocks.ScreenFloor, screenStep);
        break;
    }
  }
  return blocks;
}

double PerStep(const Kind& kind, double total) { return kind.Steps > 0 ? total / kind.Steps : 0.0; }

double Ratio(double part, double whole) { return whole > 0.0 ? part / whole : 0.0; }

void PrintResult(const std::string& layout, const Memory& before, const StartUp& startUp,
                 const Steady& steady, const DisplayOff& off, const Blocks& blocks) {
  const double tickMedian = Median(blocks.Tick.Times);
  const double screenMedian = Median(blocks.ScreenFloor.Times);
  const double memoryMedian = Median(blocks.MemoryFloor.Times);
  const double tickCpu = PerStep(blocks.Tick, blocks.Tick.CpuMs);
  const double screenCpu = PerStep(blocks.ScreenFloor, blocks.ScreenFloor.CpuMs);
  const double memoryCpu = PerStep(blocks.MemoryFloor, blocks.MemoryFloor.CpuMs);
  std::printf(
      "RESULT size=%dx%d monitors=%s ticks=%zu tick_med=%.3f tick_p99=%.3f screen_med=%.3f "
      "memory_med=%.3f screen_ratio=%.3f memory_ratio=%.3f tick_cpu=%.3f screen_cpu=%.3f "
      "memory_cpu=%.3f cpu_screen_ratio=%.3f cpu_memory_ratio=%.3f tick_faults=%.2f "
      "screen_faults=%.2f memory_faults=%.2f steady_faults=%.2f copy_med=%.3f paint_med=%.3f "
      "added_mib=%.1f before_mib=%.1f steady_mib=%.1f peak_mib=%.1f start_ms=%.0f load_ms=%.0f "
      "cpu_pct=%.1f fps=%.1f period_med=%.2f period_p95=%.2f off_cpu_pct=%.1f off_ticks=%zu\n",
      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), layout.c_str(),
      blocks.Tick.Times.size(), tickMedian, Percentile(blocks.Tick.Times, 0.99), screenMedian,
      memoryMedian, Ratio(tickMedian, screenMedian), Ratio(tickMedian, memoryMedian), tickCpu,
      screenCpu, memoryCpu, Ratio(tickCpu, screenCpu), Ratio(tickCpu, memoryCpu),
      PerStep(blocks.Tick, static_cast<double>(blocks.Tick.Faults)),
      PerStep(blocks.ScreenFloor, static_cast<double>(blocks.ScreenFloor.Faults)),
      PerStep(blocks.MemoryFloor, static_cast<double>(blocks.MemoryFloor.Faults)),
      steady.FaultsPerTick, Median(blocks.Copies), Median(blocks.Paints),
      steady.At.Private - before.Private, before.Private, steady.At.Private, steady.At.Peak,
      startUp.StartToFrame, startUp.LoadToFrame, steady.CpuShare, steady.TicksPerSecond,
      Median(steady.Periods), Percentile(steady.Periods, 0.95), off.CpuShare, off.Ticks);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double mainAt = NowMs();
  const double creationToMain = MsSinceProcessCreation();
  const Options options = ParseOptions(argc, argv);
  const std::vector<torvane::PixelRect> monitors = rt::MonitorAreas();

  Marzul_B::Density = static_cast<std::int16_t>(options.Density);
  Marzul_S saver{Marzul_B::ForSaver(false)};
  const Memory before = MemoryNow();
  StartUp startUp;
  if (!LoadWatched(saver, monitors, mainAt, creationToMain, startUp)) {
    return 1;
  }
  const Steady steady = RunSteadily(options.SteadyMs);
  const DisplayOff off = RunWithDisplayOff(saver);
  const Blocks blocks = RunBlocks(saver, monitors, options);
  PrintResult(measure::LayoutText(monitors), before, startUp, steady, off, blocks);
  return 0;
}
