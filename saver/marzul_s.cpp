#include "saver/marzul_s.h"

#include <memory>
#include <utility>

#include "runtime/monitors.h"
#include "runtime/persistent_image.h"
#include "runtime/resources.h"
#include "runtime/system_api.h"

namespace {

rt::FormDesign SaverDesign() {
  rt::FormDesign design;
  design.Caption = kSaverTitle;
  design.Border = rt::BorderStyle::None;
  design.BackColour = GetSysColor(COLOR_WINDOW);
  design.Icon = rt::LoadSaverIcon(32);
  return design;
}

std::vector<std::unique_ptr<MonitorWarp>> OneMonitor() {
  std::vector<std::unique_ptr<MonitorWarp>> monitors;
  monitors.push_back(std::make_unique<MonitorWarp>());
  return monitors;
}

}  // namespace

Marzul_S::Marzul_S(const SaverStart& start)
    : rt::Form(SaverDesign()),
      Monitors_(OneMonitor()),
      Display(Monitors_.front()->Box),
      Timer1([this] { Timer1_Timer(); }, 20),
      Start_(start) {}

Marzul_S::~Marzul_S() = default;

void Marzul_S::CreateControls() {
  Monitors_.front()->Create(hWnd(), [this](const rt::MouseArgs& args) { Display_MouseDown(args); });
}

void Marzul_S::Form_Load() {
  DesktopHwnd = GetDesktopWindow();
  ScreenDC_ = rt::WindowDc(DesktopHwnd);
  // The window is not visible yet, so this captures the desktop as it is.
  FitToMonitors();
  *Start_.ZoomPercent = 100;
  torvane::InitialiseSprings(Springs_, *Start_.Density);
  MapCopyPoints();

  SetNormalWindowState();
  Show();
  SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  Timer1.SetEnabled(true);
  // After the timer: the display's present state comes first, and an
  // already dark display stops it at once.
  WatchDisplayState();
}

// Every frame is made from the frame on show; the screen is read only here,
// at load and at a re-fit.
void Marzul_S::FitToMonitors() {
  const torvane::SaverLayout layout = torvane::LayOutMonitors(rt::MonitorAreas());
  if (layout.Screens.empty()) {
    return;
  }
  // Every snapshot is taken before the window moves or a monitor changes.
  std::vector<std::unique_ptr<rt::PersistentImage>> snapshots;
  snapshots.reserve(layout.Screens.size());
  for (const torvane::MonitorScreen& screen : layout.Screens) {
    snapshots.push_back(TakeSnapshot(screen.Area, ScreenDC_.Get(), Monitors_));
  }

  Fitted_ = layout.Window;
  MoveInPixels(layout.Window);
  Monitors_.resize(layout.Screens.size());
  for (auto& monitor : Monitors_) {
    if (monitor == nullptr) {
      monitor = std::make_unique<MonitorWarp>();
      monitor->Create(hWnd(), [this](const rt::MouseArgs& args) { Display_MouseDown(args); });
    }
  }
  // A monitor that stays keeps its copy point until the springs map it anew.
  for (std::size_t i = 0; i < Monitors_.size(); ++i) {
    Monitors_[i]->Reshape(layout.Screens[i], *snapshots[i]);
  }
  Springs_.CentreX = Monitors_.front()->Layout.CentreX;
  Springs_.CentreY = Monitors_.front()->Layout.CentreY;
}

void Marzul_S::MapCopyPoints() {
  for (auto& monitor : Monitors_) {
    torvane::MapToPixels(Springs_, *Start_.Density, monitor->Layout.CentreX,
                         monitor->Layout.CentreY, monitor->CopyPoint);
  }
}

void Marzul_S::Timer1_Timer() {
  FollowDisplayLayout();
  for (auto& monitor : Monitors_) {
    monitor->Draw(*Start_.ZoomPercent);
  }
  torvane::StepMotion(Springs_, *Start_.Density);
  MapCopyPoints();
}

// A re-fit when the display changed: on its message, or when a look at the
// virtual screen finds it moved, since the message may come late (the
// program that changes the mode sends it). The look is not every tick:
// under Wine each of its four metrics took up to 0.19 ms in a bare program.
// One change re-fits once: the message of a change the look already
// followed finds the saver fitted to the screen as it is. The springs go on
// as they were.
void Marzul_S::FollowDisplayLayout() {
  constexpr int kTicksBetweenLooks = 10;
  const bool look = ++TicksSinceLook_ >= kTicksBetweenLooks;
  if (look) {
    TicksSinceLook_ = 0;
  }
  const bool announced = std::exchange(RefitPending_, false);
  const bool moved = (look || announced) && ScreenMoved();
  const bool followed = announced && !moved && std::exchange(FollowedUnannounced_, false);
  if (!(moved || announced) || followed) {
    return;
  }
  FollowedUnannounced_ = moved && !announced;
  FitToMonitors();
  torvane::MapToPixels(Springs_, *Start_.Density);
  MapCopyPoints();
}

// The saver works in the monitors' own pixels, whatever their scale: a new
// scale neither moves nor resizes it (a re-fit follows the layout).
void Marzul_S::Form_NewScale(int /*dpi*/, const RECT& /*suggested*/) {}

// While the display is off nothing shows, so no tick runs: no frame, no
// step. When it comes back the frames go on from the same frame and state.
void Marzul_S::Form_DisplayStateChange(bool shows) { Timer1.SetEnabled(shows); }

// A resolution changed, or a monitor came, went or moved: the next tick
// re-fits. Waiting for it lets the desktop repaint what the change
// uncovered first, so that a new monitor's snapshot shows it and not the
// black of a fresh screen.
void Marzul_S::Form_DisplayChange() { RefitPending_ = true; }

bool Marzul_S::ScreenMoved() const {
  return GetSystemMetrics(SM_XVIRTUALSCREEN) != Fitted_.Left ||
         GetSystemMetrics(SM_YVIRTUALSCREEN) != Fitted_.Top ||
         GetSystemMetrics(SM_CXVIRTUALSCREEN) != Fitted_.Width ||
         GetSystemMetrics(SM_CYVIRTUALSCREEN) != Fitted_.Height;
}

void Marzul_S::Form_MouseDown(const rt::MouseArgs& /*args*/) { EndSaver(); }

void Marzul_S::Display_MouseDown(const rt::MouseArgs& /*args*/) { EndSaver(); }

void Marzul_S::EndSaver() {
  if (Start_.RunMode) {
    Start_.SetSaverRunning(-1);
  }
  Start_.EnableScreenSaving();
  Unload();
}

void Marzul_S::Form_QueryUnload(int& /*cancel*/, int /*mode*/) { ScreenDC_.Reset(); }

void Marzul_S::Form_Unload(int& /*cancel*/) {
  // The window goes with the unload; no tick may reach the released DC.
  Timer1.SetEnabled(false);
  rt::EndProgram(0);
}
