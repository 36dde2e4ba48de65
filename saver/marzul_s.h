// The full-screen saver window: one window over every monitor and in it the
// effect once per monitor, each a snapshot of its monitor's desktop that
// every tick moves so that the springs' point comes to its centre. The
// window is the host: it owns the timer, the input, the screen and the
// system flags; one set of springs drives every monitor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/form.h"
#include "runtime/picture_box.h"
#include "runtime/timer.h"
#include "saver/monitor_warp.h"
#include "warp/monitor_layout.h"
#include "warp/spring_model.h"

class Marzul_S : public rt::Form {
  // First, for Display refers into it: the effect on each monitor, the
  // primary's first.
  std::vector<std::unique_ptr<MonitorWarp>> Monitors_;

 public:
  Marzul_S();
  ~Marzul_S() override;
  Marzul_S(const Marzul_S&) = delete;
  Marzul_S& operator=(const Marzul_S&) = delete;
  Marzul_S(Marzul_S&&) = delete;
  Marzul_S& operator=(Marzul_S&&) = delete;

  // The primary monitor's picture box.
  rt::PictureBox& Display;
  rt::Timer Timer1;

  // Exposed for the benchmark and the tests that drive ticks by hand.
  void Timer1_Timer();
  const torvane::SpringState& Springs() const { return Springs_; }
  HDC ScreenDC() const { return ScreenDC_; }
  std::size_t MonitorCount() const { return Monitors_.size(); }
  const rt::PictureBox& DisplayOn(std::size_t monitor) const { return Monitors_[monitor]->Box; }

 protected:
  void CreateControls() override;
  void Form_Load() override;
  void Form_MouseDown(const rt::MouseArgs& args) override;
  void Form_QueryUnload(int& cancel, int mode) override;
  void Form_Unload(int& cancel) override;
  void Form_DisplayChange() override;
  void Form_DisplayStateChange(bool shows) override;
  void Form_NewScale(int dpi, const RECT& suggested) override;

 private:
  void Display_MouseDown(const rt::MouseArgs& args);
  void FollowDisplayLayout();
  void FitToMonitors();
  void MapCopyPoints();
  bool ScreenMoved() const;
  void EndSaver();
  void ReleaseScreen();

  torvane::SpringState Springs_;
  HWND DesktopHwnd = nullptr;
  HDC ScreenDC_ = nullptr;
  bool RefitPending_ = false;
  // The virtual screen the saver was last fitted to, and the ticks since
  // the last look at the screen's.
  torvane::PixelRect Fitted_;
  int TicksSinceLook_ = 0;
};
