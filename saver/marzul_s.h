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
#include "runtime/owned.h"
#include "runtime/picture_box.h"
#include "runtime/timer.h"
#include "saver/monitor_warp.h"
#include "warp/monitor_layout.h"
#include "warp/spring_model.h"

// The saver's window title, which start-up also looks for: a copy that
// finds it open ends at once.
inline constexpr wchar_t kSaverTitle[] = L"Marzul_Main";

// What start-up hands the saver: its shared density (read at every step,
// so it lives as long as the program), the frame copy's zoom, how it was
// started, and the system flags its end sets.
struct SaverStart {
  const std::int16_t* Density = nullptr;
  // The shared zoom of the frame copy, which the load sets to 100.
  std::int32_t* ZoomPercent = nullptr;
  // Started by the system (/s), which was told that a saver runs; a test
  // run (no switch) leaves the flag alone.
  bool RunMode = false;
  void (*SetSaverRunning)(std::int16_t stopped) = nullptr;
  void (*EnableScreenSaving)() = nullptr;
};

class Marzul_S : public rt::Form {
  // First, for Display refers into it: the effect on each monitor, the
  // primary's first.
  std::vector<std::unique_ptr<MonitorWarp>> Monitors_;

 public:
  explicit Marzul_S(const SaverStart& start);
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
  HDC ScreenDC() const { return ScreenDC_.Get(); }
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

  const SaverStart Start_;
  torvane::SpringState Springs_;
  HWND DesktopHwnd = nullptr;
  rt::WindowDc ScreenDC_;
  bool RefitPending_ = false;
  // The last re-fit followed a change no message had announced yet.
  bool FollowedUnannounced_ = false;
  // The virtual screen the saver was last fitted to, and the ticks since
  // the last look at the screen's.
  torvane::PixelRect Fitted_;
  int TicksSinceLook_ = 0;
};
