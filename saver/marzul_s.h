// The full-screen saver window: one window over every monitor and in it one
// picture box per monitor, each a snapshot of its monitor's desktop that
// every tick copies the live monitor back onto, centred on the springs'
// point. One set of springs and one timer drive them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/form.h"
#include "runtime/persistent_image.h"
#include "runtime/picture_box.h"
#include "runtime/timer.h"
#include "warp/monitor_layout.h"
#include "warp/spring_model.h"

class Marzul_S : public rt::Form {
 public:
  Marzul_S();
  ~Marzul_S() override;
  Marzul_S(const Marzul_S&) = delete;
  Marzul_S& operator=(const Marzul_S&) = delete;
  Marzul_S(Marzul_S&&) = delete;
  Marzul_S& operator=(Marzul_S&&) = delete;

  // The primary monitor's picture box.
  rt::PictureBox Display;
  rt::Timer Timer1;

  // Exposed for the benchmark and the tests that drive ticks by hand.
  void Timer1_Timer();
  const torvane::SpringState& Springs() const { return Springs_; }
  HDC ScreenDC() const { return ScreenDC_; }
  // One picture box per monitor, the primary's (Display) first.
  std::size_t MonitorCount() const { return Views_.size(); }
  const rt::PictureBox& DisplayOn(std::size_t monitor) const { return *Views_[monitor].Box; }

 protected:
  void CreateControls() override;
  void Form_Load() override;
  void Form_MouseDown(const rt::MouseArgs& args) override;
  void Form_QueryUnload(int& cancel, int mode) override;
  void Form_Unload(int& cancel) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct MonitorView {
    rt::PictureBox* Box = nullptr;
    torvane::MonitorScreen Layout;
    torvane::PixelPoint CopyPoint;
    // The frame as shown, the source of the next while the screen does not
    // show it (only after a display change).
    std::unique_ptr<rt::PersistentImage> Shown;
  };

  void Display_MouseDown(const rt::MouseArgs& args);
  void Form_DisplayChange();
  void Refit();
  void FitToMonitors();
  void MapCopyPoints();
  bool ScreenShowsFrames() const;
  bool ScreenMoved() const;
  void EndSaver();
  void ReleaseScreen();

  torvane::SpringState Springs_;
  HWND DesktopHwnd = nullptr;
  HDC ScreenDC_ = nullptr;
  // The boxes of the monitors after the primary's.
  std::vector<std::unique_ptr<rt::PictureBox>> MoreDisplays_;
  std::vector<MonitorView> Views_;
  bool RefitPending_ = false;
  bool OwnFrames_ = false;
  // The virtual screen the saver was last fitted to, and the ticks since
  // the last look at the screen's.
  torvane::PixelRect Fitted_;
  int TicksSinceLook_ = 0;
};
