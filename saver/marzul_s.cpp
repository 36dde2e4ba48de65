#include "saver/marzul_s.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "runtime/app_screen.h"
#include "runtime/banded_copy.h"
#include "runtime/monitors.h"
#include "runtime/persistent_image.h"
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
  DesktopHwnd = GetDesktopWindow();
  ScreenDC_ = rt::System().GetDC(DesktopHwnd);
  // The window is not visible yet, so this captures the desktop as it is.
  FitToMonitors();
  Marzul_B::ZoomPercent = 100;
  torvane::InitialiseSprings(Springs_, Marzul_B::Density);
  MapCopyPoints();

  SetNormalWindowState();
  Show();
  SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  Timer1.SetEnabled(true);
}

void Marzul_S::FitToMonitors() {
  const torvane::SaverLayout layout = torvane::LayOutMonitors(rt::MonitorAreas());
  if (layout.Screens.empty()) {
    return;
  }
  // Every snapshot is taken before the window moves. Where the saver
  // already covered the screen, it is the desktop the saver's own snapshot
  // kept: after a mode change the screen there shows the saver's window,
  // which the system may have blanked. Elsewhere it is the screen as it is.
  std::vector<std::unique_ptr<rt::PersistentImage>> snapshots;
  for (const torvane::MonitorScreen& screen : layout.Screens) {
    const torvane::PixelRect& area = screen.Area;
    auto snapshot = std::make_unique<rt::PersistentImage>();
    if (snapshot->Resize(area.Width, area.Height, GetSysColor(COLOR_BTNFACE), false) &&
        ScreenDC_ != nullptr) {
      rt::CopyInBands(snapshot->Dc(), {0, 0, area.Width, area.Height}, ScreenDC_, area.Left,
                      area.Top);
    }
    for (const MonitorView& old : Views_) {
      const torvane::PixelRect& was = old.Layout.Area;
      const int left = std::max(area.Left, was.Left);
      const int top = std::max(area.Top, was.Top);
      const int right = std::min(area.Left + area.Width, was.Left + was.Width);
      const int bottom = std::min(area.Top + area.Height, was.Top + was.Height);
      if (right > left && bottom > top && old.Box->Picture().Valid()) {
        BitBlt(snapshot->Dc(), left - area.Left, top - area.Top, right - left, bottom - top,
               old.Box->Picture().Dc(), left - was.Left, top - was.Top, SRCCOPY);
      }
    }
    snapshots.push_back(std::move(snapshot));
  }

  const torvane::PixelRect& window = layout.Window;
  Fitted_ = window;
  Move(rt::PixelsToTwipsX(window.Left), rt::PixelsToTwipsY(window.Top),
       rt::PixelsToTwipsX(window.Width), rt::PixelsToTwipsY(window.Height));
  while (MoreDisplays_.size() + 1 < layout.Screens.size()) {
    auto box = std::make_unique<rt::PictureBox>();
    box->Create(hWnd(), 0, 0, 0, 0);
    box->MouseDown = [this](const rt::MouseArgs& args) { Display_MouseDown(args); };
    MoreDisplays_.push_back(std::move(box));
  }
  MoreDisplays_.resize(layout.Screens.size() - 1);
  // A monitor that stays keeps its copy point until the springs map it anew.
  Views_.resize(layout.Screens.size());
  for (std::size_t i = 0; i < Views_.size(); ++i) {
    MonitorView& view = Views_[i];
    view.Box = i == 0 ? &Display : MoreDisplays_[i - 1].get();
    view.Layout = layout.Screens[i];
    const torvane::PixelRect& box = view.Layout.Box;
    view.Box->Move(rt::PixelsToTwipsX(box.Left), rt::PixelsToTwipsY(box.Top),
                   rt::PixelsToTwipsX(box.Width), rt::PixelsToTwipsY(box.Height));
    BitBlt(view.Box->hDC(), 0, 0, box.Width, box.Height, snapshots[i]->Dc(), 0, 0, SRCCOPY);
    view.Box->SetPictureFromImage();
    view.Box->Invalidate();
  }
  Springs_.CentreX = Views_.front().Layout.CentreX;
  Springs_.CentreY = Views_.front().Layout.CentreY;
}

void Marzul_S::MapCopyPoints() {
  for (MonitorView& view : Views_) {
    torvane::MapToPixels(Springs_, Marzul_B::Density, view.Layout.CentreX, view.Layout.CentreY,
                         view.CopyPoint);
  }
}

void Marzul_S::Timer1_Timer() {
  // The change's message may come late (the program that changes the mode
  // sends it), while the screen already shows the new mode. Not every
  // tick: under Wine each of the four metrics took up to 0.19 ms in a bare
  // program, against a whole tick of 4 ms on one 1024 x 768 monitor.
  constexpr int kTicksBetweenLooks = 10;
  const bool look = ++TicksSinceLook_ >= kTicksBetweenLooks;
  if (look) {
    TicksSinceLook_ = 0;
  }
  if (RefitPending_ || (look && ScreenMoved())) {
    RefitPending_ = false;
    Refit();
  }
  if (OwnFrames_ && ScreenShowsFrames()) {
    OwnFrames_ = false;
    for (MonitorView& view : Views_) {
      view.Shown.reset();
    }
  }
  for (MonitorView& view : Views_) {
    HDC source = ScreenDC_;
    if (OwnFrames_ && view.Shown != nullptr) {
      const torvane::PixelRect& area = view.Layout.Area;
      BitBlt(view.Shown->Dc(), area.Left, area.Top, area.Width, area.Height, view.Box->hDC(), 0, 0,
             SRCCOPY);
      source = view.Shown->Dc();
    }
    torvane::WarpFrameCopy(*view.Box, source, view.Layout.Area, view.CopyPoint.X, view.CopyPoint.Y,
                           Marzul_B::ZoomPercent);
  }
  torvane::StepMotion(Springs_, Marzul_B::Density);
  MapCopyPoints();
}

LRESULT Marzul_S::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DISPLAYCHANGE) {
    Form_DisplayChange();
  }
  return rt::Form::OnMessage(message, wParam, lParam);
}

// A resolution changed, or a monitor came, went or moved: the next tick
// re-fits the saver to the new layout and the springs go on as they were.
// Waiting for it lets the desktop repaint what the change uncovered first,
// so that the new snapshot shows it and not the black of a fresh screen.
void Marzul_S::Form_DisplayChange() { RefitPending_ = true; }

void Marzul_S::Refit() {
  FitToMonitors();
  // Right after a change the system may show the saver's window blank
  // (black) until it repaints it, so until the screen shows the frames
  // again the next frame is made from the one shown, as the screen would.
  OwnFrames_ = ScreenDC_ != nullptr;
  for (MonitorView& view : Views_) {
    const torvane::PixelRect& area = view.Layout.Area;
    view.Shown = std::make_unique<rt::PersistentImage>();
    if (view.Shown->Resize(area.Width, area.Height, 0, false)) {
      // Screen coordinates, as the frame copy reads them from the screen.
      SetWindowOrgEx(view.Shown->Dc(), area.Left, area.Top, nullptr);
    } else {
      view.Shown.reset();
    }
  }
  torvane::MapToPixels(Springs_, Marzul_B::Density);
  MapCopyPoints();
  // The tick copies the screen: it must show the new pictures by then.
  RedrawWindow(hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool Marzul_S::ScreenMoved() const {
  return !Views_.empty() && (GetSystemMetrics(SM_XVIRTUALSCREEN) != Fitted_.Left ||
                             GetSystemMetrics(SM_YVIRTUALSCREEN) != Fitted_.Top ||
                             GetSystemMetrics(SM_CXVIRTUALSCREEN) != Fitted_.Width ||
                             GetSystemMetrics(SM_CYVIRTUALSCREEN) != Fitted_.Height);
}

// The system repaints a screen it blanked piece by piece (from the top, in
// bands), so the screen is trusted again only when no sample of a grid over
// each monitor reads black where the frame is not black: one such sample
// means a part still blank, which the next frame would copy for good.
bool Marzul_S::ScreenShowsFrames() const {
  constexpr int kColumns = 5;
  constexpr int kRows = 9;
  for (const MonitorView& view : Views_) {
    const torvane::PixelRect& area = view.Layout.Area;
    for (int row = 0; row < kRows; ++row) {
      // The first and the last row too: a band left blank at either edge.
      const int y = (area.Height - 1) * row / (kRows - 1);
      for (int column = 0; column < kColumns; ++column) {
        const int x = area.Width * (2 * column + 1) / (2 * kColumns);
        if (GetPixel(ScreenDC_, area.Left + x, area.Top + y) == RGB(0, 0, 0) &&
            view.Box->Image().PixelAt(x, y) != RGB(0, 0, 0)) {
          return false;
        }
      }
    }
  }
  return true;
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
