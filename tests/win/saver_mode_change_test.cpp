// monitors: 1280x1024+0+0
// code pages: 1252
// The saver while the display mode changes under it (a monitor whose
// resolution can change): it re-fits at once, shows its desktop, never
// black, keeps ticking and still ends on a click.
#include <gtest/gtest.h>

#include "saver/marzul_s.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

constexpr COLORREF kSentinel = RGB(255, 0, 255);

bool SetMode(int width, int height) {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  return ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr) == DISP_CHANGE_SUCCESSFUL;
}

// A part of the screen the system has not repainted yet after a change:
// black, over everything.
class BlankBand {
 public:
  BlankBand(int left, int top, int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"BlankBand";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"BlankBand", L"", WS_POPUP, left,
                              top, width, height, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
  }
  ~BlankBand() { DestroyWindow(window_); }
  BlankBand(const BlankBand&) = delete;
  BlankBand& operator=(const BlankBand&) = delete;
  BlankBand(BlankBand&&) = delete;
  BlankBand& operator=(BlankBand&&) = delete;

 private:
  HWND window_ = nullptr;
};

// Sampled pixels of the image's top-left width x height that are not the
// desktop in place; the first few are reported.
int MisplacedPixels(const rt::PersistentImage& image, int width, int height) {
  int wrong = 0;
  for (int y = 0; y < height; y += 7) {
    for (int x = 0; x < width; x += 7) {
      if (image.PixelAt(x, y) != wintest::CoordinateColour(x, y) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " shows " << image.PixelAt(x, y);
      }
    }
  }
  return wrong;
}

// The saver at density 0 on the coordinate desktop at the start's
// 1280 x 1024, shown and ticking.
class SaverModeChange : public testing::Test {
 protected:
  void SetUp() override {
    Marzul_B::Density = 0;
    ASSERT_TRUE(saver.Load());
    ASSERT_TRUE(wintest::Ticks(saver));
  }

  wintest::Backdrop backdrop{0, 0, 1280, 1024};
  Marzul_S saver{Marzul_B::ForSaver(false)};
};

// Waits, ticking, until the saver's window has the width given.
bool RefittedTo(const Marzul_S& saver, int width) {
  RECT r{};
  wintest::Pump(3000, [&] {
    GetWindowRect(saver.hWnd(), &r);
    return r.right - r.left == width;
  });
  return r.right - r.left == width;
}

TEST_F(SaverModeChange, RefitsToEachModeAndShowsItsDesktopStill) {
  struct Mode {
    int Width, Height;
  };
  for (const Mode m : {Mode{1024, 768}, Mode{1280, 1024}}) {
    SCOPED_TRACE(testing::Message() << m.Width << "x" << m.Height);
    // At density 0 no tick touches the frame on show, and the screen shows
    // this colour too: only the re-fit's snapshot can bring the desktop back.
    saver.Display.Image().Fill(RECT{0, 0, saver.Display.Image().Width(), 768}, kSentinel);
    saver.Display.Refresh();
    ASSERT_TRUE(SetMode(m.Width, m.Height));
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), m.Width);
    ASSERT_TRUE(RefittedTo(saver, m.Width));
    RECT r{};
    GetWindowRect(saver.hWnd(), &r);
    EXPECT_EQ(r.bottom - r.top, m.Height);
    ASSERT_EQ(saver.MonitorCount(), 1U);
    EXPECT_EQ(saver.Display.Image().Width(), m.Width);
    EXPECT_EQ(saver.Display.Image().Height(), m.Height);
    // The snapshot of a re-fit is the desktop the saver kept where it
    // covered the screen. The system shrank the backdrop with the screen,
    // so after the screen grows back only that part is the desktop.
    EXPECT_EQ(MisplacedPixels(saver.Display.Image(), 1024, 768), 0) << "the frame";
    EXPECT_EQ(MisplacedPixels(saver.Display.Picture(), 1024, 768), 0) << "the snapshot";
    EXPECT_TRUE(saver.Timer1.Enabled());
    EXPECT_TRUE(wintest::Ticks(saver)) << "it keeps ticking";
  }
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.Loaded());
}

// Ticks by hand (up to 20 ticks, a look every ten) until the saver has
// re-fitted to a screen `width` wide, the model told of the re-fit on the
// tick that makes it: that tick shows the new snapshot moved once.
bool TickUntilRefittedTo(Marzul_S& saver, wintest::FrameModel& model, int width) {
  for (int i = 0; i < 20; ++i) {
    saver.Timer1_Timer();
    RECT r{};
    GetWindowRect(saver.hWnd(), &r);
    const bool refitted = r.right - r.left == width;
    if (refitted) {
      model.Refitted(saver);
    }
    model.Tick();
    wintest::PumpUntilIdle();
    if (refitted) {
      return true;
    }
  }
  return false;
}

WNDPROC g_saverProc = nullptr;

LRESULT CALLBACK WithoutDisplayChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == WM_DISPLAYCHANGE
             ? 0
             : CallWindowProcW(g_saverProc, window, message, wParam, lParam);
}

// The program that changes the mode sends the message, maybe late; the
// ticks notice the new screen by themselves.
TEST_F(SaverModeChange, RefitsWithoutTheMessage) {
  g_saverProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      saver.hWnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WithoutDisplayChange)));
  ASSERT_TRUE(SetMode(1024, 768));
  // Ten ticks between looks, 200 ms; a busy machine's timer may be slower.
  EXPECT_TRUE(RefittedTo(saver, 1024));
  RECT r{};
  GetWindowRect(saver.hWnd(), &r);
  EXPECT_EQ(r.right - r.left, 1024);
  EXPECT_EQ(r.bottom - r.top, 768);
  EXPECT_EQ(saver.Display.Image().Width(), 1024);
  EXPECT_EQ(MisplacedPixels(saver.Display.Image(), 1024, 768), 0);
  EXPECT_TRUE(SetMode(1280, 1024));
  SetWindowLongPtrW(saver.hWnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_saverProc));
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
}

// One change, one re-fit: when the ticks noticed the new screen first, its
// message, arriving late, finds nothing left to follow. A second re-fit
// would start the frames again from the snapshot, which the model sees.
TEST_F(SaverModeChange, ALateMessageOfAChangeFollowedAlreadyRefitsNothing) {
  constexpr std::int16_t kDensity = 7;
  Marzul_B::Density = kDensity;
  saver.Timer1.SetEnabled(false);
  saver.Timer1_Timer();
  g_saverProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      saver.hWnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WithoutDisplayChange)));
  ASSERT_TRUE(SetMode(1024, 768));
  wintest::FrameModel model(saver, kDensity);
  ASSERT_TRUE(TickUntilRefittedTo(saver, model, 1024)) << "no look re-fitted";
  RECT r{};
  SetWindowLongPtrW(saver.hWnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_saverProc));
  SendMessageW(saver.hWnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  // Checked every tick: the big moves of density 7 soon make a restarted
  // picture the model's again.
  for (int i = 0; i < 20; ++i) {
    saver.Timer1_Timer();
    model.Tick();
    wintest::PumpUntilIdle();
    ASSERT_EQ(model.Mismatches(saver), 0) << "the late message re-fitted again, tick " << i;
  }
  // A message of a change not followed yet still re-fits.
  ASSERT_TRUE(SetMode(1280, 1024));
  SendMessageW(saver.hWnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
  saver.Timer1_Timer();
  GetWindowRect(saver.hWnd(), &r);
  EXPECT_EQ(r.right - r.left, 1280);
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
}

// Through a change, while the system has not yet repainted the screen it
// blanked (a black band over its lower half), the frames go on exactly as
// the motion gives, from the new snapshot on; the springs are not started
// again and the density is the user's.
TEST_F(SaverModeChange, TheMotionGoesOnThroughTheChange) {
  constexpr std::int16_t kDensity = 7;
  Marzul_B::Density = kDensity;
  saver.Timer1.SetEnabled(false);
  // The fixture's ticks mapped the point at density 0; one tick maps it anew.
  saver.Timer1_Timer();
  wintest::FrameModel model(saver, kDensity);
  const auto tick = [&] {
    saver.Timer1_Timer();
    model.Tick();
    wintest::PumpUntilIdle();
  };
  for (int i = 0; i < 20; ++i) {
    tick();
  }
  ASSERT_EQ(model.Mismatches(saver), 0) << "before the change";
  {
    const BlankBand band{0, 384, 1024, 384};
    ASSERT_TRUE(SetMode(1024, 768));
    ASSERT_TRUE(TickUntilRefittedTo(saver, model, 1024)) << "no tick re-fitted";
    EXPECT_EQ(model.Mismatches(saver), 0) << "the tick of the re-fit";
    EXPECT_EQ(MisplacedPixels(saver.Display.Picture(), 1024, 768), 0)
        << "the snapshot took what the system had not repainted";
    for (int i = 0; i < 20; ++i) {
      tick();
    }
    EXPECT_EQ(model.Mismatches(saver), 0) << "while the lower half reads black";
  }
  for (int i = 0; i < 20; ++i) {
    tick();
  }
  EXPECT_EQ(model.Mismatches(saver), 0) << "after the band went";
  EXPECT_EQ(saver.Springs().PosX, model.Springs().PosX);
  EXPECT_EQ(saver.Springs().VelX, model.Springs().VelX);
  EXPECT_TRUE(SetMode(1280, 1024));
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
}

// When the system refuses the monitor's new frame at a re-fit (here its
// snapshot is the last image of the new size it grants), the monitor shows
// that snapshot, still, while the springs step on; and it keeps no image of
// the old frames, so no tick copies into a frame that cannot be shown.
TEST(SaverModeChangeRefused, AMonitorWhoseFrameIsRefusedShowsItsSnapshotStillAndKeepsNoFrame) {
  const wintest::Backdrop backdrop{0, 0, 1280, 1024};
  const wintest::SystemRestorer restorer;
  wintest::Refusals refusals;  // nothing refused yet; every image recorded
  wintest::RefuseImagesAndTimers(refusals);
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  ASSERT_TRUE(wintest::Ticks(saver));
  refusals.ImagePixels = 1024LL * 768;
  refusals.ImagesGranted = 1;
  ASSERT_TRUE(SetMode(1024, 768));
  ASSERT_TRUE(RefittedTo(saver, 1024));
  EXPECT_GT(refusals.Refused, 0) << "the re-fit asked for no image the test could refuse";
  const rt::PictureBox& box = saver.DisplayOn(0);
  ASSERT_EQ(box.Image().Width(), 1024);
  EXPECT_EQ(MisplacedPixels(box.Image(), 1024, 768), 0) << "the snapshot";
  const int before = saver.Springs().PixelX;
  wintest::Pump(3000, [&] { return saver.Springs().PixelX != before; });
  EXPECT_NE(saver.Springs().PixelX, before) << "the springs stepped on";
  EXPECT_EQ(MisplacedPixels(box.Image(), 1024, 768), 0) << "a tick moved the still picture";
  int oldFrames = 0;
  for (HBITMAP image : wintest::GrantedImages()) {
    BITMAP info{};
    if (GetObjectType(image) == OBJ_BITMAP && GetObjectW(image, sizeof info, &info) != 0 &&
        info.bmWidth == 1280) {
      ++oldFrames;
    }
  }
  EXPECT_EQ(oldFrames, 0) << "images of the old size still held";
  SendMessageW(box.hWnd(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.Loaded());
  refusals.ImagePixels = 0;
  EXPECT_TRUE(SetMode(1280, 1024));
}

}  // namespace
