// code pages: 1252
// The full-screen saver window in this process: its window, its ticks and
// its end, with the system calls that reach beyond it counted.
#include <gtest/gtest.h>

#include <utility>

#include "saver/marzul_s.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

// A colour no coordinate picture of the screen's size holds.
constexpr COLORREF kSentinel = RGB(255, 0, 255);
constexpr RECT kWholeScreen{0, 0, 1024, 768};

wintest::ScreenAndFlagCalls g_calls;

class SaverWindow : public testing::Test {
 protected:
  void SetUp() override { wintest::RecordScreenAndFlags(g_calls); }

  COLORREF At(const Marzul_S& saver, int x, int y) const {
    return saver.Display.Image().PixelAt(x, y);
  }

  wintest::SystemRestorer restorer_;
  wintest::Backdrop backdrop_{0, 0, 1024, 768};
};

TEST_F(SaverWindow, CoversTheScreenTopmostWithTheSnapshot) {
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  wchar_t title[64] = {};
  GetWindowTextW(saver.hWnd(), title, 64);
  EXPECT_STREQ(title, L"Marzul_Main");
  RECT r{};
  GetWindowRect(saver.hWnd(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 768);
  const LONG style = GetWindowLongW(saver.hWnd(), GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME), 0);
  EXPECT_TRUE(IsWindowVisible(saver.hWnd()));
  EXPECT_TRUE(GetWindowLongW(saver.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(saver.Display.ScaleWidth(), 1024);
  EXPECT_EQ(saver.Display.ScaleHeight(), 768);
  EXPECT_EQ(g_calls.GetDc, 1);
  EXPECT_TRUE(saver.Timer1.Enabled());
  EXPECT_EQ(saver.Timer1.Interval(), 20U);
  // The snapshot is the desktop as it was, and it is the background too.
  for (int y = 0; y < 768; y += 37) {
    for (int x = 0; x < 1024; x += 41) {
      ASSERT_EQ(At(saver, x, y), wintest::CoordinateColour(x, y)) << x << "," << y;
      ASSERT_EQ(saver.Display.Picture().PixelAt(x, y), wintest::CoordinateColour(x, y));
    }
  }
  EXPECT_EQ(saver.Springs().PixelX, 608);
  EXPECT_EQ(saver.Springs().PixelY, 324);
}

TEST_F(SaverWindow, FirstTickJumpsByTheInitialOffsetAndTicksCarryOn) {
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  saver.Timer1.SetEnabled(false);
  wintest::PumpUntilIdle();
  saver.Timer1_Timer();
  // Centred on (608, 324): the picture moves 96 left and 60 down.
  EXPECT_EQ(At(saver, 100, 100), wintest::CoordinateColour(196, 40));
  EXPECT_EQ(At(saver, 0, 60), wintest::CoordinateColour(96, 0));
  // The strips the screen could not give keep the snapshot.
  EXPECT_EQ(At(saver, 1000, 100), wintest::CoordinateColour(1000, 100));
  EXPECT_EQ(At(saver, 500, 10), wintest::CoordinateColour(500, 10));
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1024; ++x) {
      if (x >= 928 || y < 60) {
        ASSERT_EQ(At(saver, x, y), wintest::CoordinateColour(x, y)) << "strip at " << x << "," << y;
      } else {
        ASSERT_EQ(At(saver, x, y), wintest::CoordinateColour(x + 96, y - 60)) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(saver.Springs().PixelX, 610);
  EXPECT_EQ(saver.Springs().PixelY, 322);
}

TEST_F(SaverWindow, DensityZeroKeepsThePictureStill) {
  Marzul_B::Density = 0;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  wintest::PumpUntilIdle();
  // A frame equal to the last is neither made nor shown: the image on show
  // stays the very one the load showed.
  const HDC shown = saver.Display.hDC();
  const float startX = saver.Springs().PosX;
  const float startY = saver.Springs().PosY;
  // An observation window of a second, and ticks in it however late a busy
  // machine lets the timer run: none of them may make a frame.
  wintest::Pump(1000);
  wintest::Pump(10000,
                [&] { return saver.Springs().PosX != startX && saver.Springs().PosY != startY; });
  EXPECT_EQ(saver.Display.hDC(), shown) << "a tick made a frame";
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1024; ++x) {
      ASSERT_EQ(At(saver, x, y), wintest::CoordinateColour(x, y)) << x << "," << y;
    }
  }
  // The model went on moving; the point stayed on the centre.
  EXPECT_NE(saver.Springs().PosX, startX) << "no tick stepped the model";
  EXPECT_NE(saver.Springs().PosY, startY) << "no tick stepped the model";
  EXPECT_EQ(saver.Springs().PixelX, 512);
  EXPECT_EQ(saver.Springs().PixelY, 384);
}

// The screen's DC goes back to the very window it was taken for (the
// desktop), as the system wants a window's DC released.
TEST_F(SaverWindow, TheScreenIsReleasedToTheWindowItCameFrom) {
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  EXPECT_EQ(g_calls.TakenFrom, GetDesktopWindow());
  const HDC screen = saver.ScreenDC();
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  ASSERT_FALSE(saver.Loaded());
  EXPECT_EQ(g_calls.ReleasedDc, screen);
  EXPECT_EQ(g_calls.ReleasedTo, g_calls.TakenFrom);
}

TEST_F(SaverWindow, AnyMouseButtonEndsItAndTheScreenIsReleasedOnce) {
  struct Case {
    UINT message;
    bool onDisplay;
  };
  const Case cases[] = {{WM_LBUTTONDOWN, true},
                        {WM_RBUTTONDOWN, true},
                        {WM_MBUTTONDOWN, true},
                        {WM_LBUTTONDOWN, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    g_calls.ReleaseDc = 0;
    g_calls.Spi.clear();
    Marzul_B::Density = 3;
    Marzul_S saver{Marzul_B::ForSaver(false)};
    ASSERT_TRUE(saver.Load());
    const HDC screen = saver.ScreenDC();
    wintest::PumpUntilIdle();
    // Keys and movement do nothing.
    SendMessageW(saver.Display.hWnd(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(saver.Display.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    ASSERT_TRUE(saver.Loaded());
    const HWND target = c.onDisplay ? saver.Display.hWnd() : saver.hWnd();
    SendMessageW(target, c.message, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(saver.Loaded());
    EXPECT_EQ(g_calls.ReleaseDc, 1);
    EXPECT_EQ(g_calls.ReleasedDc, screen);
    // A test run: no saver-running flag, screen saving switched on.
    ASSERT_EQ(g_calls.Spi.size(), 1U);
    EXPECT_EQ(g_calls.Spi[0], (std::pair<UINT, UINT>(17, 1)));
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
}

TEST_F(SaverWindow, ClosedByTheSystemReleasesTheScreenWithoutTouchingFlags) {
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  SendMessageW(saver.hWnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(saver.Loaded());
  EXPECT_EQ(g_calls.ReleaseDc, 1);
  EXPECT_TRUE(g_calls.Spi.empty());
}

// What the system may refuse the saver: its images (every one the size of
// the screen, or those after the first few), the memory DCs they need, the
// screen's DC, its timer, the display's power notifications. In each case
// it covers the screen, a click ends it and the flags end as a test run's
// do; where it cannot make its frames, the desktop shows still.
TEST_F(SaverWindow, WhatTheSystemRefusesNeitherHangsItNorKeepsAClickFromEndingIt) {
  constexpr long long kScreen = 1024LL * 768;
  struct Case {
    const char* name = nullptr;
    wintest::Refusals refuse;
    bool refuseScreen = false;
    bool refusePower = false;
    bool steps = true;          // the model goes on stepping
    bool desktopStill = false;  // the screen shows the desktop in place
  };
  // Without a snapshot there is nothing to show but the window's colour.
  const Case cases[] = {
      {"no image the size of the screen", {.ImagePixels = kScreen}},
      {"only the snapshot", {.ImagePixels = kScreen, .ImagesGranted = 1}, false, false, true, true},
      {"no frame on show but the snapshot",
       {.ImagePixels = kScreen, .ImagesGranted = 2},
       false,
       false,
       true,
       true},
      {"no image for the next frame",
       {.ImagePixels = kScreen, .ImagesGranted = 3},
       false,
       false,
       true,
       true},
      {"no memory DC", {.MemoryDcs = true}},
      {"no timer", {.Timers = true}, false, false, false, true},
      {"no screen DC", {}, true},
      {"no power notification", {}, false, true},
  };
  const auto desktopShows = [] {
    HDC screen = GetDC(nullptr);
    bool same = true;
    for (int y = 5; y < 768 && same; y += 97) {
      for (int x = 3; x < 1024 && same; x += 101) {
        same = GetPixel(screen, x, y) == wintest::CoordinateColour(x, y);
      }
    }
    ReleaseDC(nullptr, screen);
    return same;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The snapshot is of the screen: the desktop must show again after the
    // last case's window went (its owner repaints it in its own time).
    wintest::Pump(10000, desktopShows);
    ASSERT_TRUE(desktopShows()) << "the desktop before the saver starts";
    wintest::RecordScreenAndFlags(g_calls);
    g_calls.RefuseDc = c.refuseScreen;
    wintest::PowerCalls power;
    wintest::RecordPowerNotifications(power);
    power.Refuse = c.refusePower;
    wintest::Refusals refusals = c.refuse;
    wintest::RefuseImagesAndTimers(refusals);
    Marzul_B::Density = 3;
    wintest::TakeQuit();
    Marzul_S saver{Marzul_B::ForSaver(false)};
    ASSERT_TRUE(saver.Load());
    EXPECT_TRUE(IsWindowVisible(saver.hWnd()));
    RECT r{};
    GetWindowRect(saver.hWnd(), &r);
    EXPECT_TRUE(EqualRect(&r, &kWholeScreen) != FALSE);
    EXPECT_TRUE(saver.Timer1.Enabled());
    if (c.steps) {
      wintest::Pump(10000, [&] { return saver.Springs().PixelX != 608; });
      EXPECT_NE(saver.Springs().PixelX, 608) << "the model went on stepping";
    } else {
      wintest::Pump(300);  // the time in which ticks would have stepped it
      EXPECT_EQ(saver.Springs().PixelX, 608);
    }
    if (c.desktopStill) {
      EXPECT_EQ(At(saver, 100, 100), wintest::CoordinateColour(100, 100)) << "a frame moved";
      wintest::Pump(10000, desktopShows);
      EXPECT_TRUE(desktopShows());
      const HWND shown = WindowFromPoint(POINT{512, 384});
      EXPECT_TRUE(shown == saver.hWnd() || IsChild(saver.hWnd(), shown)) << "the saver covers it";
    }
    wintest::ClickAt(POINT{512, 384});
    wintest::Pump(10000, [&] { return !saver.Loaded(); });
    EXPECT_FALSE(saver.Loaded());
    EXPECT_EQ(g_calls.ReleaseDc, c.refuseScreen ? 0 : 1);
    ASSERT_EQ(g_calls.Spi.size(), 1U);
    EXPECT_EQ(g_calls.Spi[0], (std::pair<UINT, UINT>(17, 1)));
    EXPECT_EQ(power.Unregistered.size(), c.refusePower ? 0U : 1U);
    EXPECT_TRUE(wintest::TakeQuit());
    rt::System() = rt::RealSystem();
  }
}

// The layout here stays one monitor: the saver must re-fit to it in place,
// keep showing its picture (never black, never blank) and keep running.
TEST_F(SaverWindow, ADisplayChangeRefitsInPlaceAndTheSaverRunsOn) {
  Marzul_B::Density = 0;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  wintest::PumpUntilIdle();
  // At density 0 no tick touches the frame on show: only the re-fit, which
  // shows its new snapshot, takes this colour away.
  saver.Display.Image().Fill(RECT{0, 0, 1024, 768}, kSentinel);
  SendMessageW(saver.hWnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  wintest::Pump(3000, [&] { return At(saver, 0, 0) != kSentinel; });
  RECT r{};
  GetWindowRect(saver.hWnd(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 768);
  ASSERT_EQ(saver.MonitorCount(), 1U);
  EXPECT_EQ(&saver.DisplayOn(0), &saver.Display);
  EXPECT_EQ(g_calls.GetDc, 1) << "the screen DC is taken once";
  // The new snapshot is the desktop the saver kept, not the screen, which
  // showed the frame on show; it is the frame now too.
  for (int y = 0; y < 768; y += 7) {
    for (int x = 0; x < 1024; x += 7) {
      ASSERT_EQ(saver.Display.Picture().PixelAt(x, y), wintest::CoordinateColour(x, y))
          << x << "," << y;
      ASSERT_EQ(At(saver, x, y), wintest::CoordinateColour(x, y)) << x << "," << y;
    }
  }
  EXPECT_TRUE(saver.Timer1.Enabled());
  EXPECT_TRUE(wintest::Ticks(saver)) << "it runs on";
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.Loaded());
  EXPECT_EQ(g_calls.ReleaseDc, 1);
}

}  // namespace
