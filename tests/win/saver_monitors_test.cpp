// monitors: 1280x1024+0+0,1024x768+1280+0
// The saver on two monitors of different sizes, side by side, over a
// desktop of coordinate colours: one window over both, one picture box on
// each, each box showing only its own monitor's desktop.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "runtime/pixel_rect.h"
#include "saver/marzul_s.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

// A colour no coordinate picture of this desktop holds.
constexpr COLORREF kSentinel = RGB(255, 0, 255);
const std::array<torvane::PixelRect, 2> kMonitors = {{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}}};

POINT CoordinatesOf(COLORREF c) {
  return POINT{GetRValue(c) | (GetBValue(c) >> 4) << 8, GetGValue(c) | (GetBValue(c) & 0x0F) << 8};
}

class SaverOnTwoMonitors : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 2) << "not two monitors"; }

  static void FillEvery(Marzul_S& saver, COLORREF colour) {
    for (std::size_t i = 0; i < saver.MonitorCount(); ++i) {
      const rt::PersistentImage& image = saver.DisplayOn(i).Image();
      image.Fill(RECT{0, 0, image.Width(), image.Height()}, colour);
    }
  }

  wintest::Backdrop backdrop_{2304, 1024};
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
  Marzul_S saver;
  ASSERT_TRUE(saver.Load());
  EXPECT_EQ(WindowsTitled(L"Marzul_Main"), 1);
  RECT r{};
  GetWindowRect(saver.hWnd(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 2304);
  EXPECT_EQ(r.bottom, 1024);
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
        const COLORREF desktop = wintest::CoordinateColour(m.Left + x, m.Top + y);
        ASSERT_EQ(box.Image().PixelAt(x, y), desktop) << x << "," << y;
        ASSERT_EQ(box.Picture().PixelAt(x, y), desktop) << x << "," << y;
      }
    }
  }
  // The springs' point is the primary's, on its own centre.
  EXPECT_EQ(saver.Springs().PixelX, 640 + 96);
  EXPECT_EQ(saver.Springs().PixelY, 512 - 60);
}

TEST_F(SaverOnTwoMonitors, DensityZeroLeavesEveryMonitorUnmoved) {
  Marzul_B::Density = 0;
  Marzul_S saver;
  ASSERT_TRUE(saver.Load());
  wintest::Pump(200);
  // The screen shows the snapshots; only ticks that copy each monitor back
  // bring its desktop into its box.
  FillEvery(saver, kSentinel);
  const float startX = saver.Springs().PosX;
  wintest::Pump(1000);
  EXPECT_NE(saver.Springs().PosX, startX) << "no tick stepped the model";
  for (std::size_t i = 0; i < kMonitors.size(); ++i) {
    const torvane::PixelRect& m = kMonitors[i];
    for (int y = 0; y < m.Height; y += 29) {
      for (int x = 0; x < m.Width; x += 31) {
        ASSERT_EQ(saver.DisplayOn(i).Image().PixelAt(x, y),
                  wintest::CoordinateColour(m.Left + x, m.Top + y))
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
  Marzul_S saver;
  ASSERT_TRUE(saver.Load());
  saver.Timer1.SetEnabled(false);
  wintest::Pump(200);
  FillEvery(saver, kSentinel);
  saver.Timer1_Timer();
  for (std::size_t i = 0; i < kMonitors.size(); ++i) {
    const torvane::PixelRect& m = kMonitors[i];
    int wrong = 0;
    for (int y = 0; y < m.Height; ++y) {
      for (int x = 0; x < m.Width; ++x) {
        const bool copied = x + 96 < m.Width && y - 60 >= 0;
        const COLORREF expected = copied
                                      ? wintest::CoordinateColour(m.Left + x + 96, m.Top + y - 60)
                                      : wintest::CoordinateColour(m.Left + x, m.Top + y);
        if (saver.DisplayOn(i).Image().PixelAt(x, y) != expected && ++wrong <= 5) {
          ADD_FAILURE() << "monitor " << i << " at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  saver.Timer1.SetEnabled(true);
  wintest::Pump(1500);
  saver.Timer1.SetEnabled(false);
  EXPECT_NE(saver.Springs().PixelX, 640 + 96) << "the timer did not tick";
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

TEST_F(SaverOnTwoMonitors, AClickOnTheSecondMonitorEndsIt) {
  Marzul_B::Density = 3;
  Marzul_S saver;
  ASSERT_TRUE(saver.Load());
  wintest::Pump(100);
  SendMessageW(saver.DisplayOn(1).hWnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(saver.Loaded());
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
