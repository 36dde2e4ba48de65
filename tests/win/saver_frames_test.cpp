// also on monitors: 1280x1024+0+0,1024x768+1280+0 1024x768+0+0,800x600+1024+0,1024x768+1824+0
// code pages: 1252
// The saver makes every frame from the frame it shows: frame after frame
// exactly what the motion gives, at a density of the user's own, whatever
// other window comes and goes above it; and no tick reads the screen.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <utility>
#include <vector>

#include "runtime/monitors.h"
#include "saver/marzul_s.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

// Not the default 3: a density the saver ignored would show.
constexpr std::int16_t kDensity = 7;

// Each tick by hand, then its repaint and a pass of the message loop.
void TickAndShow(Marzul_S& saver) {
  saver.Timer1_Timer();
  for (std::size_t i = 0; i < saver.MonitorCount(); ++i) {
    UpdateWindow(saver.DisplayOn(i).hWnd());
  }
  wintest::PumpUntilIdle();
}

LRESULT CALLBACK RedWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT r{};
    GetClientRect(window, &r);
    SetDCBrushColor(reinterpret_cast<HDC>(wParam), RGB(255, 0, 0));
    FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Notification-like windows above the saver, one over part of every
// monitor, one across the edge between the first monitor and the next (or
// the screen's right edge), one inside the last monitor.
std::vector<HWND> ShowWindowsAbove(const Marzul_S& saver) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RedWindow;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"above the saver";
  RegisterClassW(&wc);
  RECT all{};
  GetWindowRect(saver.hWnd(), &all);
  RECT first{};
  GetWindowRect(saver.DisplayOn(0).hWnd(), &first);
  RECT last{};
  GetWindowRect(saver.DisplayOn(saver.MonitorCount() - 1).hWnd(), &last);
  const RECT places[] = {
      {all.left + 300, all.top + 200, all.right - 300, all.top + 500},
      {first.right - 100, (first.top + first.bottom) / 2, first.right + 100,
       (first.top + first.bottom) / 2 + 150},
      {(last.left + last.right) / 2 - 80, (last.top + last.bottom) / 2 - 60,
       (last.left + last.right) / 2 + 80, (last.top + last.bottom) / 2 + 60},
  };
  std::vector<HWND> above;
  for (const RECT& r : places) {
    above.push_back(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"",
                                    WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                    r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr));
    UpdateWindow(above.back());
  }
  return above;
}

TEST(SaverFrames, FollowTheMotionExactlyWhileAWindowComesAndGoesAbove) {
  wintest::Backdrop backdrop(
      GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
      GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  Marzul_B::Density = kDensity;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  saver.Timer1.SetEnabled(false);
  wintest::PumpUntilIdle();
  wintest::FrameModel model(saver, kDensity);
  // Before, during (a second) and after the windows above.
  for (const int stage : {0, 1, 2}) {
    SCOPED_TRACE(stage);
    const std::vector<HWND> above = stage == 1 ? ShowWindowsAbove(saver) : std::vector<HWND>{};
    for (int tick = 0; tick < 50; ++tick) {
      TickAndShow(saver);
      model.Tick();
      ASSERT_EQ(model.Mismatches(saver), 0) << "tick " << tick;
    }
    for (HWND window : above) {
      DestroyWindow(window);
    }
  }
  EXPECT_EQ(saver.Springs().PosX, model.Springs().PosX);
  EXPECT_EQ(saver.Springs().PosY, model.Springs().PosY);
  // The screen shows the last frame, where the window was too.
  wintest::PumpUntilIdle(50);
  for (std::size_t i = 0; i < saver.MonitorCount(); ++i) {
    const rt::PictureBox& box = saver.DisplayOn(i);
    const wintest::Pixels frame = wintest::OfImage(box.Image());
    const wintest::Pixels screen = wintest::OfWindow(box.hWnd());
    ASSERT_EQ(screen.Data.size(), frame.Data.size());
    int differing = 0;
    for (std::size_t p = 0; p < frame.Data.size(); ++p) {
      differing += frame.Data[p] != screen.Data[p] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "monitor " << i;
  }
}

// While the display is off no tick runs: no step, no frame. Back on, the
// next frame is the model's next; the registration goes once, at unload.
// The system tells the display's present state at the registration: where
// it is already off as the saver starts, no tick runs until it comes on.
TEST(SaverFrames, StartedWhileTheDisplayIsOffTheyWaitForIt) {
  wintest::SystemRestorer restorer;
  wintest::PowerCalls power;
  wintest::RecordPowerNotifications(power);
  power.StateAtRegistration = 0;
  Marzul_B::Density = kDensity;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  EXPECT_FALSE(saver.Timer1.Enabled());
  wintest::SendDisplayState(saver.hWnd(), 1);
  EXPECT_TRUE(saver.Timer1.Enabled());
  EXPECT_TRUE(wintest::Ticks(saver));
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.Loaded());
}

TEST(SaverFrames, StandStillWhileTheDisplayIsOffAndGoOnFromTheSameFrame) {
  wintest::SystemRestorer restorer;
  wintest::PowerCalls power;
  wintest::RecordPowerNotifications(power);
  Marzul_B::Density = kDensity;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  ASSERT_EQ(power.Registered, std::vector<HANDLE>{saver.hWnd()});
  EXPECT_TRUE(IsEqualGUID(power.Settings.at(0), wintest::kConsoleDisplayState));
  EXPECT_EQ(power.Flags.at(0), static_cast<DWORD>(DEVICE_NOTIFY_WINDOW_HANDLE));
  const float startX = saver.Springs().PosX;
  wintest::Pump(10000, [&] { return saver.Springs().PosX != startX; });
  ASSERT_NE(saver.Springs().PosX, startX) << "the timer did not tick";
  wintest::SendDisplayState(saver.hWnd(), 0);
  EXPECT_FALSE(saver.Timer1.Enabled());
  wintest::FrameModel model(saver, kDensity);
  const HDC shown = saver.Display.hDC();
  // An observation window: the timer's ticks would step it in this time.
  wintest::Pump(1000);
  EXPECT_EQ(saver.Springs().PosX, model.Springs().PosX) << "a tick stepped while off";
  EXPECT_EQ(saver.Springs().PosY, model.Springs().PosY);
  EXPECT_EQ(saver.Display.hDC(), shown) << "a frame was made while off";
  EXPECT_EQ(model.Mismatches(saver), 0);
  // A dimmed display still shows the picture.
  wintest::SendDisplayState(saver.hWnd(), 2);
  EXPECT_TRUE(saver.Timer1.Enabled());
  wintest::SendDisplayState(saver.hWnd(), 0);
  wintest::SendDisplayState(saver.hWnd(), 1);
  EXPECT_TRUE(saver.Timer1.Enabled());
  // No message ran since: the next tick is by hand, against the model.
  saver.Timer1.SetEnabled(false);
  TickAndShow(saver);
  model.Tick();
  EXPECT_EQ(model.Mismatches(saver), 0) << "the frame after the display came back";
  EXPECT_TRUE(power.Unregistered.empty());
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.Loaded());
  EXPECT_EQ(power.Unregistered, std::vector<HPOWERNOTIFY>{wintest::kPowerRegistration});
}

// The system tells a window of other power settings too, for example when
// the machine goes to battery: only the display's own state stops the
// pictures. Each broadcast carries the value 0, which for the display would
// mean off.
TEST(SaverFrames, OtherPowerSettingsLeaveThePicturesMoving) {
  wintest::SystemRestorer restorer;
  wintest::PowerCalls power;
  wintest::RecordPowerNotifications(power);
  Marzul_B::Density = kDensity;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  ASSERT_TRUE(wintest::Ticks(saver));
  // GUID_ACDC_POWER_SOURCE, GUID_BATTERY_PERCENTAGE_REMAINING,
  // GUID_MONITOR_POWER_ON (the older monitor setting, not the console's).
  for (const GUID& other :
       {GUID{0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}},
        GUID{0xa7ad8041, 0xb45a, 0x4cae, {0x87, 0xa3, 0xee, 0xcb, 0xb4, 0x68, 0xa9, 0xe1}},
        GUID{0x02731015, 0x4510, 0x4526, {0x99, 0xe6, 0xe5, 0xa1, 0x7e, 0xbd, 0x1a, 0xea}}}) {
    struct {
      POWERBROADCAST_SETTING Setting;
      DWORD Rest;  // Data holds one byte; the value takes four
    } message{};
    message.Setting.PowerSetting = other;
    message.Setting.DataLength = sizeof(DWORD);
    SendMessageW(saver.hWnd(), WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                 reinterpret_cast<LPARAM>(&message.Setting));
    EXPECT_TRUE(saver.Timer1.Enabled()) << "setting " << other.Data1;
    EXPECT_TRUE(wintest::Ticks(saver)) << "setting " << other.Data1;
  }
  // Nor does the display's own setting with too little data to be a state
  // (one byte, 0): nothing of it can be read.
  struct {
    POWERBROADCAST_SETTING Setting;
    DWORD Rest;
  } shortOne{};
  shortOne.Setting.PowerSetting = wintest::kConsoleDisplayState;
  shortOne.Setting.DataLength = 1;
  SendMessageW(saver.hWnd(), WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
               reinterpret_cast<LPARAM>(&shortOne.Setting));
  EXPECT_TRUE(saver.Timer1.Enabled()) << "a state of one byte";
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.Loaded());
}

// The monitors the test lists in place of the system's: Wine cannot move a
// monitor while a program runs.
std::vector<rt::ListedMonitor> g_listed;
std::vector<rt::ListedMonitor> ListedByTheTest() { return g_listed; }

class ListedMonitors {
 public:
  ListedMonitors() { rt::MonitorList() = ListedByTheTest; }
  ~ListedMonitors() { rt::MonitorList() = saved_; }
  ListedMonitors(const ListedMonitors&) = delete;
  ListedMonitors& operator=(const ListedMonitors&) = delete;

 private:
  rt::MonitorListSource saved_ = rt::MonitorList();
};

// Pixels of a monitor's snapshot that are not the desktop where the monitor
// now lies (a desktop of coordinate colours from the screen's top left).
int SnapshotMismatches(const Marzul_S& saver, std::size_t monitor, const torvane::PixelRect& area) {
  const rt::PersistentImage& snapshot = saver.DisplayOn(monitor).Picture();
  if (snapshot.Width() != area.Width || snapshot.Height() != area.Height) {
    ADD_FAILURE() << "monitor " << monitor << ": a snapshot of " << snapshot.Width() << "x"
                  << snapshot.Height();
    return -1;
  }
  int wrong = 0;
  for (int y = 0; y < area.Height; ++y) {
    for (int x = 0; x < area.Width; ++x) {
      if (snapshot.PixelAt(x, y) != wintest::CoordinateColour(area.Left + x, area.Top + y) &&
          ++wrong <= 3) {
        ADD_FAILURE() << "monitor " << monitor << " at " << x << "," << y;
      }
    }
  }
  return wrong;
}

// A re-fit where a monitor moves or changes size: each monitor's new
// snapshot is the desktop where it now lies, taken from the snapshots kept
// (the screen shows the saver there), and the frames start again from it as
// the frame model has them. Two monitors listed on the test screen's first
// 1024 x 768: the primary on the left half, the other top right. Fewer than
// ten ticks: the saver's look at the virtual screen, every tenth tick,
// would find it unlike the listed monitors and fit again.
TEST(SaverFrames, ARefitWhereAMonitorMovesOrResizesKeepsEachDesktopInPlace) {
  const torvane::PixelRect primary{0, 0, 512, 768};
  const torvane::PixelRect other{512, 0, 512, 384};
  struct Change {
    const char* what = nullptr;
    torvane::PixelRect primary, other;
  };
  for (const Change& change :
       {Change{"the other's top left moves (a smaller mode)", primary, {612, 100, 412, 284}},
        Change{"the primary shrinks at its origin", {0, 0, 400, 600}, other}}) {
    SCOPED_TRACE(change.what);
    wintest::SystemRestorer restorer;
    const ListedMonitors listed;
    const wintest::Backdrop backdrop{0, 0, 1024, 768};
    g_listed = {{primary, true}, {other, false}};
    Marzul_B::Density = kDensity;
    Marzul_S saver{Marzul_B::ForSaver(false)};
    ASSERT_TRUE(saver.Load());
    saver.Timer1.SetEnabled(false);
    wintest::PumpUntilIdle();
    ASSERT_EQ(saver.MonitorCount(), 2U);
    EXPECT_EQ(SnapshotMismatches(saver, 0, primary), 0);
    EXPECT_EQ(SnapshotMismatches(saver, 1, other), 0);
    for (int i = 0; i < 3; ++i) {
      TickAndShow(saver);
    }
    wintest::FrameModel model(saver, kDensity);

    g_listed = {{change.primary, true}, {change.other, false}};
    SendMessageW(saver.hWnd(), WM_DISPLAYCHANGE, 32, 0);
    TickAndShow(saver);
    EXPECT_EQ(SnapshotMismatches(saver, 0, change.primary), 0);
    EXPECT_EQ(SnapshotMismatches(saver, 1, change.other), 0);
    model.Refitted(saver);
    model.Tick();
    EXPECT_EQ(model.Mismatches(saver), 0) << "the tick of the re-fit";
    for (int i = 0; i < 3; ++i) {
      TickAndShow(saver);
      model.Tick();
      EXPECT_EQ(model.Mismatches(saver), 0) << "tick " << i << " after the re-fit";
    }
    SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
    EXPECT_FALSE(saver.Loaded());
  }
}

// A system that lists no monitor at all: the saver covers the primary
// screen, as on one monitor, and its pictures move.
TEST(SaverFrames, NoMonitorListedCoversThePrimaryScreen) {
  wintest::SystemRestorer restorer;
  const ListedMonitors listed;
  g_listed.clear();
  Marzul_B::Density = kDensity;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  ASSERT_EQ(saver.MonitorCount(), 1U);
  RECT r{};
  GetWindowRect(saver.DisplayOn(0).hWnd(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(wintest::Ticks(saver));
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.Loaded());
}

// A monitor's scale changing under the saver changes nothing of it: it
// keeps the whole screen in the monitors' own pixels, and the frames go on.
TEST(SaverFrames, ANewScaleNeitherMovesNorResizesIt) {
  Marzul_B::Density = kDensity;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  saver.Timer1.SetEnabled(false);
  wintest::PumpUntilIdle();
  RECT before{};
  GetWindowRect(saver.hWnd(), &before);
  wintest::FrameModel model(saver, kDensity);
  for (const int dpi : {144, 192, 96}) {
    SCOPED_TRACE(dpi);
    // What the system suggests for a window scaled from 96 DPI.
    RECT suggested{before.left, before.top,
                   before.left + MulDiv(before.right - before.left, dpi, 96),
                   before.top + MulDiv(before.bottom - before.top, dpi, 96)};
    SendMessageW(saver.hWnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT after{};
    GetWindowRect(saver.hWnd(), &after);
    EXPECT_TRUE(EqualRect(&after, &before))
        << after.right - after.left << "x" << after.bottom - after.top;
    for (int tick = 0; tick < 5; ++tick) {
      TickAndShow(saver);
      model.Tick();
    }
    ASSERT_EQ(model.Mismatches(saver), 0);
  }
}

// --- Reads of the screen: every call of this program that can read a DC,
// counted when the DC read is the saver's screen DC.

HDC g_screen = nullptr;
std::atomic<int> g_screenReads{0};

void CountIfScreen(HDC source) {
  if (source != nullptr && source == g_screen) {
    ++g_screenReads;
  }
}

BOOL(WINAPI* g_bitBlt)(HDC, int, int, int, int, HDC, int, int, DWORD) = nullptr;
BOOL(WINAPI* g_stretchBlt)(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) = nullptr;

BOOL WINAPI CountedBitBlt(HDC to, int x, int y, int w, int h, HDC from, int fx, int fy, DWORD op) {
  CountIfScreen(from);
  return g_bitBlt(to, x, y, w, h, from, fx, fy, op);
}
BOOL WINAPI CountedStretchBlt(HDC to, int x, int y, int w, int h, HDC from, int fx, int fy, int fw,
                              int fh, DWORD op) {
  CountIfScreen(from);
  return g_stretchBlt(to, x, y, w, h, from, fx, fy, fw, fh, op);
}

template <typename Function>
bool Replace(const char* name, Function replacement, Function& original) {
  void* was = nullptr;
  if (!wintest::ReplaceImport("gdi32.dll", name, reinterpret_cast<void*>(replacement), &was)) {
    return false;
  }
  original = reinterpret_cast<Function>(was);
  return true;
}

// The screen DC, as the system hands it, seen before the saver gets it.
HDC WINAPI RememberedScreenDc(HWND window) {
  g_screen = rt::RealSystem().GetDC(window);
  return g_screen;
}

TEST(SaverFrames, OnlyTheSnapshotsReadTheScreen) {
  ASSERT_TRUE(Replace("BitBlt", &CountedBitBlt, g_bitBlt));
  ASSERT_TRUE(Replace("StretchBlt", &CountedStretchBlt, g_stretchBlt));
  // The other calls that read a DC's pixels are not imported at all.
  void* none = nullptr;
  for (const char* reader : {"GetPixel", "GetDIBits", "StretchDIBits", "PlgBlt", "MaskBlt"}) {
    EXPECT_FALSE(wintest::ReplaceImport("gdi32.dll", reader, nullptr, &none)) << reader;
  }
  wintest::SystemRestorer restorer;
  rt::System().GetDC = RememberedScreenDc;
  Marzul_B::Density = kDensity;
  g_screenReads = 0;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  ASSERT_EQ(saver.ScreenDC(), g_screen);
  // The seam sees reads: the snapshot's.
  EXPECT_GT(g_screenReads.load(), 0) << "the load read no screen";
  g_screenReads = 0;
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(wintest::Ticks(saver));
  }
  EXPECT_EQ(g_screenReads.load(), 0) << "ticks read the screen";
  // A re-fit to the same monitors takes its snapshots from the desktop it
  // kept, which covers them all: it reads nothing of the screen (which
  // shows the saver there); nor do the ticks after it.
  SendMessageW(saver.hWnd(), WM_DISPLAYCHANGE, 32, 0);
  // The re-fit is made on the tick after the message.
  ASSERT_TRUE(wintest::Ticks(saver));
  EXPECT_EQ(g_screenReads.load(), 0) << "the re-fit read what its kept desktop covers";
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(wintest::Ticks(saver));
  }
  EXPECT_EQ(g_screenReads.load(), 0) << "ticks after the re-fit read the screen";
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.Loaded());
  for (const auto& [name, original] :
       {std::pair<const char*, void*>{"BitBlt", reinterpret_cast<void*>(g_bitBlt)},
        {"StretchBlt", reinterpret_cast<void*>(g_stretchBlt)}}) {
    void* counted = nullptr;
    wintest::ReplaceImport("gdi32.dll", name, original, &counted);
  }
}

}  // namespace
