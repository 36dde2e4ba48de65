// monitors: 1280x1024+0+0,1024x768+1280+0
// also on monitors: 1024x768+1280+256,1280x1024+0+0
// code pages: 1252
// The saver on two monitors of different sizes over a desktop of coordinate
// colours: one window over both, one picture box on each, each box showing
// only its own monitor's desktop. Side by side from the primary, and with
// the second monitor left of and above the primary (negative coordinates).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/pixel_rect.h"
#include "saver/marzul_s.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

// The layout the test display was started with (X coordinates, the first
// monitor primary), in the system's coordinates: the primary's top left is
// 0, 0.
std::vector<torvane::PixelRect> StartedMonitors() {
  std::vector<torvane::PixelRect> monitors;
  const char* layout = std::getenv("TORVANE_TEST_MONITORS");
  std::stringstream geometries(layout != nullptr ? layout : "");
  std::string geometry;
  while (std::getline(geometries, geometry, ',')) {
    torvane::PixelRect m;
    if (std::sscanf(geometry.c_str(), "%dx%d+%d+%d", &m.Width, &m.Height, &m.Left, &m.Top) == 4) {
      monitors.push_back(m);
    }
  }
  if (monitors.empty()) {
    return monitors;
  }
  const torvane::PixelRect primary = monitors.front();
  for (torvane::PixelRect& m : monitors) {
    m.Left -= primary.Left;
    m.Top -= primary.Top;
  }
  return monitors;
}

const std::vector<torvane::PixelRect> kMonitors = StartedMonitors();

// The smallest rectangle over every monitor.
torvane::PixelRect VirtualScreen() {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  for (const torvane::PixelRect& m : kMonitors) {
    left = std::min(left, m.Left);
    top = std::min(top, m.Top);
    right = std::max(right, m.Left + m.Width);
    bottom = std::max(bottom, m.Top + m.Height);
  }
  return {left, top, right - left, bottom - top};
}

const torvane::PixelRect kVirtual = VirtualScreen();

// What the desktop shows at a point of the screen.
COLORREF DesktopAt(int x, int y) {
  return wintest::CoordinateColour(x - kVirtual.Left, y - kVirtual.Top);
}

// The point of the screen a desktop colour comes from.
POINT CoordinatesOf(COLORREF c) {
  return POINT{kVirtual.Left + (GetRValue(c) | (GetBValue(c) >> 4) << 8),
               kVirtual.Top + (GetGValue(c) | (GetBValue(c) & 0x0F) << 8)};
}

class SaverOnTwoMonitors : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kMonitors.size(), 2U) << "the display's layout is not known";
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 2) << "not two monitors";
    ASSERT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), kVirtual.Left);
    ASSERT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), kVirtual.Top);
    wintest::RecordScreenAndFlags(calls_);
  }

  wintest::ScreenAndFlagCalls calls_;
  wintest::SystemRestorer restorer_;
  wintest::Backdrop backdrop_{kVirtual.Left, kVirtual.Top, kVirtual.Width, kVirtual.Height};
};

int WindowsTitled(const wchar_t* title) {
  struct Search {
    const wchar_t* Title;
    int Count;
  } search{title, 0};
  EnumWindows(
      [](HWND window, LPARAM found) {
        auto& s = *reinterpret_cast<Search*>(found);
        wchar_t text[64] = {};
        GetWindowTextW(window, text, 64);
        s.Count += wcscmp(text, s.Title) == 0 ? 1 : 0;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Count;
}

TEST_F(SaverOnTwoMonitors, OneWindowOverBothWithItsOwnSnapshotOnEach) {
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  EXPECT_EQ(WindowsTitled(L"Marzul_Main"), 1);
  EXPECT_EQ(calls_.GetDc, 1) << "one screen DC for every monitor";
  RECT r{};
  GetWindowRect(saver.hWnd(), &r);
  EXPECT_EQ(r.left, kVirtual.Left);
  EXPECT_EQ(r.top, kVirtual.Top);
  EXPECT_EQ(r.right, kVirtual.Left + kVirtual.Width);
  EXPECT_EQ(r.bottom, kVirtual.Top + kVirtual.Height);
  EXPECT_TRUE(GetWindowLongW(saver.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  ASSERT_EQ(saver.MonitorCount(), kMonitors.size());
  EXPECT_EQ(&saver.DisplayOn(0), &saver.Display);
  for (std::size_t i = 0; i < kMonitors.size(); ++i) {
    SCOPED_TRACE(i);
    const torvane::PixelRect& m = kMonitors[i];
    const rt::PictureBox& box = saver.DisplayOn(i);
    GetWindowRect(box.hWnd(), &r);
    EXPECT_EQ(r.left, m.Left);
    EXPECT_EQ(r.top, m.Top);
    EXPECT_EQ(r.right, m.Left + m.Width);
    EXPECT_EQ(r.bottom, m.Top + m.Height);
    EXPECT_EQ(box.Image().Width(), m.Width);
    EXPECT_EQ(box.Image().Height(), m.Height);
    for (int y = 0; y < m.Height; y += 37) {
      for (int x = 0; x < m.Width; x += 41) {
        const COLORREF desktop = DesktopAt(m.Left + x, m.Top + y);
        ASSERT_EQ(box.Image().PixelAt(x, y), desktop) << x << "," << y;
        ASSERT_EQ(box.Picture().PixelAt(x, y), desktop) << x << "," << y;
      }
    }
  }
  // The springs' point is the primary's, off its own centre.
  EXPECT_EQ(saver.Springs().PixelX, kMonitors[0].Width / 2 + 96);
  EXPECT_EQ(saver.Springs().PixelY, kMonitors[0].Height / 2 - 60);
}

TEST_F(SaverOnTwoMonitors, DensityZeroLeavesEveryMonitorUnmoved) {
  Marzul_B::Density = 0;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  wintest::PumpUntilIdle();
  // A frame equal to the last is neither made nor shown: each box keeps
  // the very image the load showed.
  std::vector<HDC> shown;
  shown.reserve(saver.MonitorCount());
  for (std::size_t i = 0; i < saver.MonitorCount(); ++i) {
    shown.push_back(saver.DisplayOn(i).hDC());
  }
  const float startX = saver.Springs().PosX;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(wintest::Ticks(saver)) << "no tick stepped the model";
  }
  EXPECT_NE(saver.Springs().PosX, startX) << "no tick stepped the model";
  for (std::size_t i = 0; i < kMonitors.size(); ++i) {
    const torvane::PixelRect& m = kMonitors[i];
    EXPECT_EQ(saver.DisplayOn(i).hDC(), shown[i]) << "a tick made a frame on monitor " << i;
    for (int y = 0; y < m.Height; y += 29) {
      for (int x = 0; x < m.Width; x += 31) {
        ASSERT_EQ(saver.DisplayOn(i).Image().PixelAt(x, y), DesktopAt(m.Left + x, m.Top + y))
            << "monitor " << i << " at " << x << "," << y;
      }
    }
  }
}

// The first tick moves each monitor's picture by the same offset from its
// own centre; the strips it leaves keep that monitor's snapshot. Ticks
// after it only ever rearrange a monitor's own pixels.
TEST_F(SaverOnTwoMonitors, EachMonitorMovesItsOwnDesktopOnly) {
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  saver.Timer1.SetEnabled(false);
  wintest::PumpUntilIdle();
  saver.Timer1_Timer();
  for (std::size_t i = 0; i < kMonitors.size(); ++i) {
    const torvane::PixelRect& m = kMonitors[i];
    int wrong = 0;
    for (int y = 0; y < m.Height; ++y) {
      for (int x = 0; x < m.Width; ++x) {
        const bool copied = x + 96 < m.Width && y - 60 >= 0;
        const COLORREF expected =
            copied ? DesktopAt(m.Left + x + 96, m.Top + y - 60) : DesktopAt(m.Left + x, m.Top + y);
        if (saver.DisplayOn(i).Image().PixelAt(x, y) != expected && ++wrong <= 5) {
          ADD_FAILURE() << "monitor " << i << " at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  saver.Timer1.SetEnabled(true);
  for (int i = 0; i < 75; ++i) {
    ASSERT_TRUE(wintest::Ticks(saver)) << "the timer did not tick";
  }
  saver.Timer1.SetEnabled(false);
  EXPECT_NE(saver.Springs().PixelX, kMonitors[0].Width / 2 + 96) << "the timer did not tick";
  for (std::size_t i = 0; i < kMonitors.size(); ++i) {
    const torvane::PixelRect& m = kMonitors[i];
    int foreign = 0;
    for (int y = 0; y < m.Height; y += 3) {
      for (int x = 0; x < m.Width; x += 3) {
        const POINT from = CoordinatesOf(saver.DisplayOn(i).Image().PixelAt(x, y));
        const bool own = from.x >= m.Left && from.x < m.Left + m.Width && from.y >= m.Top &&
                         from.y < m.Top + m.Height;
        if (!own && ++foreign <= 5) {
          ADD_FAILURE() << "monitor " << i << " shows " << from.x << "," << from.y << " at " << x
                        << "," << y;
        }
      }
    }
    EXPECT_EQ(foreign, 0);
  }
}

TEST_F(SaverOnTwoMonitors, AClickOnTheSecondMonitorEndsItAndReleasesTheScreenOnce) {
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  const HDC screen = saver.ScreenDC();
  wintest::PumpUntilIdle();
  SendMessageW(saver.DisplayOn(1).hWnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(saver.Loaded());
  EXPECT_EQ(calls_.ReleaseDc, 1);
  EXPECT_EQ(calls_.ReleasedDc, screen);
  // A test run: no saver-running flag, screen saving switched on, once.
  ASSERT_EQ(calls_.Spi.size(), 1U);
  EXPECT_EQ(calls_.Spi[0], (std::pair<UINT, UINT>(17, 1)));
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
