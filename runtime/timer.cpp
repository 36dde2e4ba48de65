#include "runtime/timer.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "runtime/system_api.h"

namespace rt {
namespace {

// Not in every SDK's headers yet.
constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr std::int64_t kMicrosecondsPerMs = 1000;

struct Running {
  UINT_PTR id = 0;  // the window timer's
  Timer* timer = nullptr;
  std::uint64_t run = 0;
};

// The running timers, in the order they started. It changes when a timer
// starts or stops, never per tick.
std::vector<Running>& RunningTimers() {
  static std::vector<Running> running;
  return running;
}

std::uint64_t g_runs = 0;

bool StillRunning(std::uint64_t run) {
  const auto& running = RunningTimers();
  return std::any_of(running.begin(), running.end(),
                     [run](const Running& entry) { return entry.run == run; });
}

std::int64_t NowMicroseconds() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<std::int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return torvane::CountsToMicroseconds(count.QuadPart, frequency);
}

// Windows before 10 1803 refuses the high-resolution flag.
HANDLE CreateBestWaitableTimer() {
  auto& system = System();
  if (HANDLE precise =
          system.CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS)) {
    return precise;
  }
  return system.CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

}  // namespace

Timer::Timer(std::function<void()> onTick, UINT interval, TimerKind kind)
    : onTick_(std::move(onTick)), interval_(interval), kind_(kind) {}

Timer::~Timer() { Stop(); }

void Timer::SetInterval(UINT milliseconds) {
  interval_ = milliseconds;
  Restart();
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void Timer::Stop() {
  auto& running = RunningTimers();
  running.erase(std::remove_if(running.begin(), running.end(),
                               [this](const Running& entry) { return entry.timer == this; }),
                running.end());
  if (id_ != 0) {
    KillTimer(nullptr, id_);
    id_ = 0;
  }
  waitable_.Reset();
  ticking_ = false;
}

void Timer::Restart() {
  Stop();
  // An interval of 0 keeps the timer from ticking, enabled or not.
  if (!enabled_ || interval_ == 0) {
    return;
  }
  run_ = ++g_runs;
  id_ = System().SetTimer(nullptr, 0, interval_, &Timer::Tick);
  RunningTimers().push_back(Running{id_, this, run_});
  if (kind_ == TimerKind::Plain) {
    return;
  }
  waitable_.Reset(CreateBestWaitableTimer());
  schedule_.Start(NowMicroseconds(), std::int64_t{interval_} * kMicrosecondsPerMs);
  Arm();
}

// Both timers wake when the next tick may run, or just after; whichever
// comes first runs the tick, the other finds nothing due.
void Timer::Arm() {
  const std::int64_t remaining = schedule_.Remaining(NowMicroseconds());
  if (waitable_) {
    LARGE_INTEGER due{};
    due.QuadPart = -std::max<std::int64_t>(remaining * 10, 1);  // relative, in 100 ns
    SetWaitableTimer(waitable_.Get(), &due, 0, nullptr, nullptr, FALSE);
  }
  if (id_ != 0) {
    const auto ms = (remaining + kMicrosecondsPerMs - 1) / kMicrosecondsPerMs;
    // The same id re-arms the thread's timer.
    System().SetTimer(nullptr, id_, static_cast<UINT>(std::max<std::int64_t>(ms, 1)), &Timer::Tick);
  }
}

void Timer::RunIfDue() {
  // A handler that runs a modal loop is not ticked again inside itself.
  if (ticking_) {
    return;
  }
  const std::int64_t started = NowMicroseconds();
  if (schedule_.Remaining(started) > 0) {
    Arm();  // woken early
    return;
  }
  const std::uint64_t run = run_;
  ticking_ = true;
  if (onTick_) {
    onTick_();
  }
  // The handler may have stopped, restarted or destroyed its timer.
  if (!StillRunning(run)) {
    return;
  }
  ticking_ = false;
  schedule_.TickRan(started, NowMicroseconds());
  Arm();
}

void CALLBACK Timer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  for (const Running& entry : RunningTimers()) {
    if (entry.id != id) {
      continue;
    }
    Timer* timer = entry.timer;
    if (timer->kind_ == TimerKind::Steady) {
      timer->RunIfDue();
    } else if (timer->onTick_) {
      timer->onTick_();
    }
    return;
  }
}

Pumped NextMessageOrTick(MSG& msg) {
  for (;;) {
    // Messages first: input, paints and the rest go between ticks, as they
    // do before a window timer's tick.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      return msg.message == WM_QUIT ? Pumped::Quit : Pumped::Message;
    }
    // The steady timers' waitable timers, gathered on the stack: nothing
    // is allocated per wait. One place of the wait is the queue's.
    std::array<HANDLE, MAXIMUM_WAIT_OBJECTS - 1> handles{};
    std::array<Timer*, MAXIMUM_WAIT_OBJECTS - 1> owners{};
    DWORD count = 0;
    // A steady timer the system gave no waitable timer is waited for here
    // too: a window timer cannot wait less than 10 ms, the wait can.
    Timer* soonest = nullptr;
    DWORD timeout = INFINITE;
    const std::int64_t now = NowMicroseconds();
    for (const Running& entry : RunningTimers()) {
      Timer* timer = entry.timer;
      if (timer->kind_ != TimerKind::Steady) {
        continue;
      }
      if (timer->waitable_) {
        if (count < handles.size()) {
          handles[count] = timer->waitable_.Get();
          owners[count++] = timer;
        }
        continue;
      }
      const std::int64_t left = timer->schedule_.Remaining(now);
      const auto ms = static_cast<DWORD>((left + kMicrosecondsPerMs - 1) / kMicrosecondsPerMs);
      if (ms < timeout) {
        timeout = ms;
        soonest = timer;
      }
    }
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, handles.data(), timeout, QS_ALLINPUT,
                                                   MWMO_INPUTAVAILABLE);
    if (woke >= WAIT_OBJECT_0 && woke < WAIT_OBJECT_0 + count) {
      owners[woke - WAIT_OBJECT_0]->RunIfDue();
      return Pumped::Tick;
    }
    if (woke == WAIT_TIMEOUT && soonest != nullptr) {
      soonest->RunIfDue();
      return Pumped::Tick;
    }
    if (woke == WAIT_FAILED) {
      WaitMessage();
    }
  }
}

}  // namespace rt
