// code pages: 1252
// The 20 ms tick keeps its cadence: the real saver in its own message loop
// on each kind of system timer the steady timer can end up with (the kernel
// refuses the better ones on older systems), and a steady timer in every
// kind of loop a form can be shown in.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/system_api.h"
#include "runtime/timer.h"
#include "runtime/window.h"
#include "saver/marzul_s.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

// --- Which system timers the runtime asks for and gets.

struct Asked {
  DWORD flags = 0;
  bool given = false;
};
std::vector<Asked> g_asked;

HANDLE Ask(DWORD flags, DWORD access, bool refuse) {
  HANDLE timer = nullptr;
  if (refuse) {
    SetLastError(ERROR_INVALID_PARAMETER);
  } else {
    timer = rt::RealSystem().CreateWaitableTimerExW(nullptr, nullptr, flags, access);
  }
  g_asked.push_back({flags, timer != nullptr});
  return timer;
}

HANDLE WINAPI AnyTimer(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD flags, DWORD access) {
  return Ask(flags, access, false);
}
// Windows before 10 1803.
HANDLE WINAPI NoHighResolution(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD flags, DWORD access) {
  return Ask(flags, access, (flags & kHighResolution) != 0);
}
// A system out of kernel objects.
HANDLE WINAPI NoWaitableTimer(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD flags, DWORD access) {
  return Ask(flags, access, true);
}

BOOL WINAPI NoSystemFlags(UINT, UINT, PVOID, UINT) { return TRUE; }

// --- Tick times. The timer reads the clock when it decides to run a tick,
// and the tick then starts with the frame on the primary monitor, made by
// blits between memory images (the repaints blit to windows). A tick's time
// is that reading: the last one this program's code made before the frame
// (what comes between may be preempted on a busy machine; the reading is
// what the timer went by).

std::vector<double> g_tickStarts;
bool g_watchingSaver = false;
LARGE_INTEGER g_lastReading{};
BOOL(WINAPI* g_realBlit)(HDC, int, int, int, int, HDC, int, int, DWORD) = nullptr;
BOOL(WINAPI* g_realCounter)(LARGE_INTEGER*) = nullptr;

BOOL WINAPI RememberedCounter(LARGE_INTEGER* count) {
  const BOOL read = g_realCounter(count);
  g_lastReading = *count;
  return read;
}

double InMs(const LARGE_INTEGER& count) {
  static const double perMs = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  return static_cast<double>(count.QuadPart) / perMs;
}

BOOL WINAPI TimedBlit(HDC to, int x, int y, int w, int h, HDC from, int fx, int fy, DWORD op) {
  // Several blits a frame: a tick is told by the timer's reading before it.
  const double reading = InMs(g_lastReading);
  if (g_watchingSaver && GetObjectType(to) == OBJ_MEMDC && GetObjectType(from) == OBJ_MEMDC &&
      (g_tickStarts.empty() || g_tickStarts.back() != reading)) {
    g_tickStarts.push_back(reading);
  }
  return g_realBlit(to, x, y, w, h, from, fx, fy, op);
}

double NowMs() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return InMs(count);
}

bool WatchTickStarts() {
  static const bool watching = [] {
    void* blit = nullptr;
    void* counter = nullptr;
    if (!wintest::ReplaceImport("gdi32.dll", "BitBlt", reinterpret_cast<void*>(&TimedBlit),
                                &blit) ||
        !wintest::ReplaceImport("kernel32.dll", "QueryPerformanceCounter",
                                reinterpret_cast<void*>(&RememberedCounter), &counter)) {
      return false;
    }
    g_realBlit = reinterpret_cast<decltype(g_realBlit)>(blit);
    g_realCounter = reinterpret_cast<BOOL(WINAPI*)(LARGE_INTEGER*)>(counter);
    return true;
  }();
  return watching;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

struct Cadence {
  std::size_t ticks = 0;
  double mean = 0.0;
  double median = 0.0;
  double p95 = 0.0;
  double shortest = 0.0;
};

// The gaps between the ticks at `times` that fall between `from` and `to`.
Cadence CadenceOf(const std::vector<double>& times, double from, double to) {
  std::vector<double> gaps;
  std::size_t ticks = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (times[i] < from || times[i] > to) {
      continue;
    }
    ++ticks;
    if (i > 0 && times[i - 1] >= from) {
      gaps.push_back(times[i] - times[i - 1]);
    }
  }
  if (gaps.empty()) {
    return Cadence{ticks};
  }
  double sum = 0.0;
  for (const double gap : gaps) {
    sum += gap;
  }
  return Cadence{ticks, sum / static_cast<double>(gaps.size()), Percentile(gaps, 0.5),
                 Percentile(gaps, 0.95), *std::min_element(gaps.begin(), gaps.end())};
}

// Neither late beyond a few milliseconds nor two ticks close together.
void ExpectEven(const Cadence& c) {
  std::printf(
      "cadence: %zu ticks, period mean %.2f ms, median %.2f ms, p95 %.2f ms, shortest %.2f ms\n",
      c.ticks, c.mean, c.median, c.p95, c.shortest);
  EXPECT_LT(c.p95, 25.0) << "95th percentile of the period, ms";
  EXPECT_GT(c.shortest, 15.0) << "shortest period, ms";
}

using TimerMaker = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);

struct PathCase {
  const char* path;
  TimerMaker system;
  // The timers asked for, in order, and whether the system gave each.
  std::vector<Asked> asked;
};

class TickCadence : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WatchTickStarts());
    // Wine starts its own services (the desktop, plug and play, ...) beside
    // the first program of a fresh prefix; they hold the processor and the
    // wine server for a second or so, which says nothing of our timers.
    static const bool settled = [] {
      wintest::Pump(2000);
      return true;
    }();
    ASSERT_TRUE(settled);
    g_asked.clear();
    rt::System().SystemParametersInfoA = NoSystemFlags;
  }
  wintest::SystemRestorer restorer_;
};

TEST_F(TickCadence, TheSaverTicksEvery20MsInItsOwnLoopOnEachPath) {
  const PathCase cases[] = {
      {"high-resolution waitable timer", AnyTimer, {{kHighResolution, true}}},
      {"plain waitable timer", NoHighResolution, {{kHighResolution, false}, {0, true}}},
      {"window timer alone", NoWaitableTimer, {{kHighResolution, false}, {0, false}}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    g_asked.clear();
    g_tickStarts.clear();
    g_tickStarts.reserve(1000);
    rt::System().CreateWaitableTimerExW = c.system;
    Marzul_B::Density = 3;
    Marzul_S saver{Marzul_B::ForSaver(false)};
    ASSERT_TRUE(saver.Load());
    ASSERT_EQ(g_asked.size(), c.asked.size());
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
      EXPECT_EQ(g_asked[i].flags, c.asked[i].flags) << i;
      EXPECT_EQ(g_asked[i].given, c.asked[i].given) << i;
    }
    g_watchingSaver = true;
    // Half a second to settle, five seconds read, then a click ends it, as
    // a user ends it.
    const double start = NowMs();
    const HWND display = saver.Display.hWnd();
    rt::Timer click([display] { PostMessageW(display, WM_LBUTTONDOWN, MK_LBUTTON, 0); }, 5600,
                    rt::TimerKind::Plain);
    click.SetEnabled(true);
    EXPECT_EQ(rt::RunMessageLoop(), 0);
    EXPECT_FALSE(saver.Loaded());
    g_watchingSaver = false;
    const Cadence cadence = CadenceOf(g_tickStarts, start + 500.0, start + 5500.0);
    EXPECT_NEAR(cadence.median, 20.0, 0.5) << "median period, ms";
    ExpectEven(cadence);
  }
}

// --- A steady timer in each loop a form is shown in.

struct Loop {
  const char* name;
  // Runs the loop for about `runFor` ms and says when it began and ended.
  void (*run)(double runFor, double& shownAt, double& endedAt);
};

void OwnLoop(double runFor, double& shownAt, double& endedAt) {
  rt::Timer end([] { rt::EndProgram(0); }, static_cast<UINT>(runFor), rt::TimerKind::Plain);
  end.SetEnabled(true);
  shownAt = NowMs();
  rt::RunMessageLoop();
  endedAt = NowMs();
}

void ModalFormLoop(double runFor, double& shownAt, double& endedAt) {
  wintest::PlainForm form;
  ASSERT_TRUE(form.Load());
  rt::Timer end([&form] { form.Unload(); }, static_cast<UINT>(runFor), rt::TimerKind::Plain);
  end.SetEnabled(true);
  shownAt = NowMs();
  form.ShowModal();
  endedAt = NowMs();
  EXPECT_FALSE(form.Loaded());
}

// The system's own modal loop, which knows nothing of the waitable timers.
void MessageBoxLoop(double runFor, double& shownAt, double& endedAt) {
  rt::Timer close([] { wintest::AnswerMessageBox(); }, static_cast<UINT>(runFor),
                  rt::TimerKind::Plain);
  close.SetEnabled(true);
  shownAt = NowMs();
  MessageBoxW(nullptr, L"ticks", L"Torvane", MB_OK);
  endedAt = NowMs();
}

TEST_F(TickCadence, TicksKeepComingInOurLoopsAndInASystemMessageBox) {
  const Loop loops[] = {
      {"the program's loop", OwnLoop},
      {"a modal form's loop", ModalFormLoop},
      {"a system message box", MessageBoxLoop},
  };
  for (const Loop& loop : loops) {
    SCOPED_TRACE(loop.name);
    // The last form of the loop before ended the program; this one goes on.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    std::vector<double> ticks;
    ticks.reserve(1000);
    rt::Timer steady([&ticks] { ticks.push_back(InMs(g_lastReading)); }, 20);
    steady.SetEnabled(true);
    double shownAt = 0.0;
    double endedAt = 0.0;
    // Five seconds, as for the saver: a single stall of a busy machine
    // moves the mean of a shorter run too far.
    loop.run(5000.0, shownAt, endedAt);
    steady.SetEnabled(false);
    ASSERT_GT(endedAt - shownAt, 4900.0);
    // The first ticks after the loop began and the last before it ended are
    // left out: both edges belong to whichever loop ran before or after.
    const Cadence cadence = CadenceOf(ticks, shownAt + 100.0, endedAt - 100.0);
    // A handler that takes no time has Wine round each wait up to whole
    // milliseconds from the same moment after its due time, so the periods
    // creep up and fall back by a millisecond: the mean is the rate.
    EXPECT_NEAR(cadence.mean, 20.0, 0.5) << "mean period, ms";
    ExpectEven(cadence);
  }
}

}  // namespace
