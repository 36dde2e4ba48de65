// A timer of a form or control: ticks on the user-interface thread through
// the message loop, so a tick never overlaps another handler.
//
// A steady timer keeps its period by due times (tick n at start + n x the
// interval) instead of the system's window timer, whose period is rounded up
// to the system's timer resolution (15.625 ms unless some program raised
// it: 20 ms became 31.25). It waits on the best waitable timer the system
// has (a high-resolution one from Windows 10 1803 on, a plain one before),
// which the runtime's own message loops wait on together with the queue.
// A window timer armed for the same due time carries the ticks through
// every other loop (a system message box, a menu, a window being moved), at
// the system's resolution there, and is all there is when no waitable timer
// can be made. A plain timer is the window timer alone.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "core/tick_schedule.h"
#include "runtime/owned.h"

namespace rt {

enum class TimerKind { Steady, Plain };

// What the thread's message loop gets next.
enum class Pumped { Message, Tick, Quit };

class Timer {
 public:
  explicit Timer(std::function<void()> onTick, UINT interval = 0,
                 TimerKind kind = TimerKind::Steady);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetInterval(UINT milliseconds);
  UINT Interval() const { return interval_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // For the runtime's message loops: a steady timer's wait ended.
  void RunIfDue();

 private:
  void Stop();
  void Restart();
  void Arm();
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
  friend Pumped NextMessageOrTick(MSG& msg);

  std::function<void()> onTick_;
  UINT interval_ = 0;
  bool enabled_ = false;
  TimerKind kind_;
  UINT_PTR id_ = 0;
  OwnedKernelHandle waitable_;
  torvane::TickSchedule schedule_;
  std::uint64_t run_ = 0;  // which start this is; a handler may restart its timer
  bool ticking_ = false;
};

// Takes the next message into `msg` (Quit: it is WM_QUIT), waiting on the
// queue and the steady timers together; a tick that falls due meanwhile
// runs, and then the call returns so the loop can look at its state again.
Pumped NextMessageOrTick(MSG& msg);

}  // namespace rt
