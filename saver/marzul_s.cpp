#include "saver/marzul_s.h"

#include <cmath>

#include "runtime/app_screen.h"
#include "runtime/conversions.h"
#include "runtime/resources.h"
#include "runtime/system_api.h"
#include "startup/marzul_b.h"
#include "warp/warp_frame_copy.h"

namespace {

rt::FormDesign SaverDesign() {
  rt::FormDesign design;
  design.Caption = L"Marzul_Main";
  design.Border = rt::BorderStyle::None;
  design.BackColour = GetSysColor(COLOR_WINDOW);
  design.Icon = rt::LoadSaverIcon(32);
  return design;
}

}  // namespace

Marzul_S::Marzul_S() : rt::Form(SaverDesign()), Timer1([this] { Timer1_Timer(); }, 20) {}

Marzul_S::~Marzul_S() { ReleaseScreen(); }

void Marzul_S::CreateControls() {
  Display.Create(hWnd(), 0, 0, Design().ClientWidth, Design().ClientHeight);
  Display.MouseDown = [this](const rt::MouseArgs& args) { Display_MouseDown(args); };
}

void Marzul_S::Form_Load() {
  SetWidth(rt::Screen::Width());
  SetHeight(rt::Screen::Height());
  Move(0, 0);
  Display.Move(0, 0, rt::PixelsToTwipsX(static_cast<int>(ScaleWidth())),
               rt::PixelsToTwipsY(static_cast<int>(ScaleHeight())));

  DesktopHwnd = GetDesktopWindow();
  ScreenDC_ = rt::System().GetDC(DesktopHwnd);
  // The window is not visible yet, so this captures the desktop as it is.
  const auto width = torvane::RoundToInt32(ScaleWidth());
  const auto height = torvane::RoundToInt32(ScaleHeight());
  if (ScreenDC_ != nullptr && width && height) {
    BitBlt(Display.hDC(), 0, 0, *width, *height, ScreenDC_, 0, 0, SRCCOPY);
  }
  Display.SetPictureFromImage();
  Marzul_B::ZoomPercent = 100;

  if (const auto x = torvane::RoundToInt16(Display.ScaleWidth() / 2)) {
    Springs_.CentreX = *x;
  }
  if (const auto y = torvane::RoundToInt16(Display.ScaleHeight() / 2)) {
    Springs_.CentreY = *y;
  }
  torvane::InitialiseSprings(Springs_, Marzul_B::Density);
  CopyPointX = Springs_.PixelX;
  CopyPointY = Springs_.PixelY;

  SetNormalWindowState();
  Show();
  SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  Timer1.SetEnabled(true);
}

void Marzul_S::Timer1_Timer() {
  torvane::WarpFrameCopy(Display, ScreenDC_, CopyPointX, CopyPointY);
  torvane::StepMotion(Springs_, Marzul_B::Density);
  CopyPointX = Springs_.PixelX;
  CopyPointY = Springs_.PixelY;
}

void Marzul_S::Form_MouseDown(const rt::MouseArgs& /*args*/) { EndSaver(); }

void Marzul_S::Display_MouseDown(const rt::MouseArgs& /*args*/) { EndSaver(); }

void Marzul_S::EndSaver() {
  if (Marzul_B::SwitchLetter() == u'S') {
    Marzul_B::SetSaverRunning(-1);
  }
  Marzul_B::EnableScreenSaving();
  Unload();
}

void Marzul_S::ReleaseScreen() {
  if (ScreenDC_ != nullptr) {
    rt::System().ReleaseDC(DesktopHwnd, ScreenDC_);
    ScreenDC_ = nullptr;
  }
}

void Marzul_S::Form_QueryUnload(int& /*cancel*/, int /*mode*/) { ReleaseScreen(); }

void Marzul_S::Form_Unload(int& /*cancel*/) {
  // The window goes with the unload; no tick may reach the released DC.
  Timer1.SetEnabled(false);
  rt::EndProgram(0);
}
