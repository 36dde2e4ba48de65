// The full-screen saver window: a snapshot of the desktop that every tick
// copies the live screen back onto, centred on the springs' point.
#pragma once

#include <cstdint>

#include "runtime/form.h"
#include "runtime/picture_box.h"
#include "runtime/timer.h"
#include "warp/spring_model.h"

class Marzul_S : public rt::Form {
 public:
  Marzul_S();
  ~Marzul_S() override;
  Marzul_S(const Marzul_S&) = delete;
  Marzul_S& operator=(const Marzul_S&) = delete;
  Marzul_S(Marzul_S&&) = delete;
  Marzul_S& operator=(Marzul_S&&) = delete;

  rt::PictureBox Display;
  rt::Timer Timer1;

  // Exposed for the benchmark and the tests that drive ticks by hand.
  void Timer1_Timer();
  const torvane::SpringState& Springs() const { return Springs_; }
  HDC ScreenDC() const { return ScreenDC_; }

 protected:
  void CreateControls() override;
  void Form_Load() override;
  void Form_MouseDown(const rt::MouseArgs& args) override;
  void Form_QueryUnload(int& cancel, int mode) override;
  void Form_Unload(int& cancel) override;

 private:
  void Display_MouseDown(const rt::MouseArgs& args);
  void EndSaver();
  void ReleaseScreen();

  torvane::SpringState Springs_;
  HWND DesktopHwnd = nullptr;
  HDC ScreenDC_ = nullptr;
  std::int32_t CopyPointX = 0;
  std::int32_t CopyPointY = 0;
};
