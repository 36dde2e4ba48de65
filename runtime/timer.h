// A timer of a form or control: ticks on the user-interface thread through
// the message loop, so a tick never overlaps another handler.
#pragma once

#include <windows.h>

#include <functional>

namespace rt {

class Timer {
 public:
  explicit Timer(std::function<void()> onTick, UINT interval = 0);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetInterval(UINT milliseconds);
  UINT Interval() const { return interval_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

 private:
  void Restart();
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);

  std::function<void()> onTick_;
  UINT interval_ = 0;
  bool enabled_ = false;
  UINT_PTR id_ = 0;
};

}  // namespace rt
