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

#include "bench/process_memory.h"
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

// --- The floor: a bare copy of a monitor from the screen into a memory
// image of its size, and a bare copy of that image to its picture box.

class Floor {
 public:
  Floor(const torvane::PixelRect& area, HWND window)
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
  ~Floor() {
    ReleaseDC(window_, windowDc_);
    ReleaseDC(nullptr, screen_);
    SelectObject(memory_, old_);
    DeleteDC(memory_);
    DeleteObject(bitmap_);
  }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  int Height() const { return height_; }
  int BandRows() const { return std::max(1024 * 1024 / (width_ * 4), 1); }

  // The times of the two copies; the screen is read in bands of `rows`.
  void Run(int rows, double& grab, double& put) {
    const double start = NowMs();
    for (int top = 0; top < height_; top += rows) {
      BitBlt(memory_, 0, top, width_, std::min(rows, height_ - top), screen_, left_, top_ + top,
             SRCCOPY);
    }
    const double middle = NowMs();
    BitBlt(windowDc_, 0, 0, width_, height_, memory_, 0, 0, SRCCOPY);
    put = NowMs() - middle;
    grab = middle - start;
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
  Marzul_S saver;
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
  RunOwnLoopFor(options.SteadyMs);
  const double wall = NowMs() - wallStart;
  const double cpuShare = 100.0 * (CpuMs() - cpuStart) / wall;
  const double ticksPerSecond = 1000.0 * static_cast<double>(g_paintStarts.size()) / wall;
  std::vector<double> periods;
  for (std::size_t i = 1; i < g_paintStarts.size(); ++i) {
    periods.push_back(g_paintStarts[i] - g_paintStarts[i - 1]);
  }
  const Memory steady = MemoryNow();

  // Ticks driven by hand, each followed by its repaint, and the floor's two
  // copies on the same screen, in alternating blocks, so slow drifts of a
  // noisy machine hit both alike. Each step starts a 20 ms slot, as the timer
  // would, and the loop idles between, as the saver's does. The first steps
  // of a block are dropped: Wine's full-screen read leaves the process slower
  // for the next few reads, a carry-over the saver alone never sees.
  saver.Timer1.SetEnabled(false);
  std::vector<double> ticks;
  std::vector<double> copies;
  std::vector<double> paints;
  std::vector<double> floors;
  std::vector<double> grabs;
  std::vector<double> puts;
  std::vector<double> stricts;
  {
    // One floor a monitor, each onto that monitor's picture box.
    std::vector<std::unique_ptr<Floor>> monitorFloors;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
      monitorFloors.push_back(std::make_unique<Floor>(monitors[i], g_boxes[i]));
    }
    auto floorRun = [&monitorFloors](bool banded, double& grab, double& put) {
      grab = 0.0;
      put = 0.0;
      for (const auto& floor : monitorFloors) {
        double oneGrab = 0.0;
        double onePut = 0.0;
        floor->Run(banded ? floor->BandRows() : floor->Height(), oneGrab, onePut);
        grab += oneGrab;
        put += onePut;
      }
    };
    const int perBlock = (options.Ticks + options.Blocks - 1) / options.Blocks;
    double slot = NowMs();
    auto next = [&slot] { slot = std::max(slot + 20.0, NowMs()); };
    auto tickBlock = [&] {
      for (int i = 0; i < options.Settle + perBlock; ++i) {
        PumpUntil(slot);
        g_paintMs = 0.0;
        const double start = NowMs();
        saver.Timer1_Timer();
        const double copied = NowMs();
        for (const HWND box : g_boxes) {
          UpdateWindow(box);
        }
        const double end = NowMs();
        next();
        if (i >= options.Settle) {
          ticks.push_back(end - start);
          copies.push_back(copied - start);
          paints.push_back(g_paintMs);
        }
      }
    };
    auto floorBlock = [&] {
      for (int i = 0; i < options.Settle + perBlock; ++i) {
        PumpUntil(slot);
        double grab = 0.0;
        double put = 0.0;
        floorRun(false, grab, put);
        next();
        if (i >= options.Settle) {
          floors.push_back(grab + put);
          grabs.push_back(grab);
          puts.push_back(put);
        }
      }
    };
    // The strict floor reads the screen in bands of 1 MiB, as the frame copy
    // does (under Wine one whole-screen read is slower than the same pixels
    // in bands), so the tick is also weighed against the best bare copies.
    auto strictBlock = [&] {
      for (int i = 0; i < options.Settle + perBlock; ++i) {
        PumpUntil(slot);
        double grab = 0.0;
        double put = 0.0;
        floorRun(true, grab, put);
        next();
        if (i >= options.Settle) {
          stricts.push_back(grab + put);
        }
      }
    };
    for (int block = 0; block < options.Blocks; ++block) {
      switch (block % 3) {
        case 0:
          tickBlock();
          floorBlock();
          strictBlock();
          break;
        case 1:
          floorBlock();
          strictBlock();
          tickBlock();
          break;
        default:
          strictBlock();
          tickBlock();
          floorBlock();
          break;
      }
    }
  }

  const double tickMedian = Median(ticks);
  const double floorMedian = Median(floors);
  std::printf(
      "RESULT size=%dx%d monitors=%s ticks=%zu tick_med=%.3f tick_p99=%.3f floor_med=%.3f "
      "floor_p99=%.3f "
      "ratio=%.3f strict_med=%.3f strict_ratio=%.3f copy_med=%.3f paint_med=%.3f "
      "floor_grab_med=%.3f floor_put_med=%.3f "
      "added_mib=%.1f before_mib=%.1f steady_mib=%.1f peak_mib=%.1f start_ms=%.0f load_ms=%.0f "
      "cpu_pct=%.1f fps=%.1f period_med=%.2f period_p95=%.2f\n",
      width, height, layout.c_str(), ticks.size(), tickMedian, Percentile(ticks, 0.99), floorMedian,
      Percentile(floors, 0.99), floorMedian > 0.0 ? tickMedian / floorMedian : 0.0, Median(stricts),
      Median(stricts) > 0.0 ? tickMedian / Median(stricts) : 0.0, Median(copies), Median(paints),
      Median(grabs), Median(puts), steady.Private - before.Private, before.Private, steady.Private,
      steady.Peak, startToFrame, loadToFrame, cpuShare, ticksPerSecond, Median(periods),
      Percentile(periods, 0.95));
  std::fflush(stdout);
  return 0;
}
