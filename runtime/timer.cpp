#include "runtime/timer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rt {
namespace {

// Running timers by system id. Looked up on every tick without allocating.
std::vector<std::pair<UINT_PTR, Timer*>>& Running() {
  static std::vector<std::pair<UINT_PTR, Timer*>> running;
  return running;
}

}  // namespace

Timer::Timer(std::function<void()> onTick, UINT interval)
    : onTick_(std::move(onTick)), interval_(interval) {}

Timer::~Timer() { SetEnabled(false); }

void Timer::SetInterval(UINT milliseconds) {
  interval_ = milliseconds;
  Restart();
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void Timer::Restart() {
  if (id_ != 0) {
    KillTimer(nullptr, id_);
    auto& running = Running();
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [this](const auto& entry) { return entry.second == this; }),
                  running.end());
    id_ = 0;
  }
  // An interval of 0 keeps the timer from ticking, enabled or not.
  if (enabled_ && interval_ > 0) {
    id_ = SetTimer(nullptr, 0, interval_, &Timer::Tick);
    if (id_ != 0) {
      Running().emplace_back(id_, this);
    }
  }
}

void CALLBACK Timer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  for (const auto& [runningId, timer] : Running()) {
    if (runningId == id) {
      if (timer->onTick_) {
        timer->onTick_();
      }
      return;
    }
  }
}

}  // namespace rt
