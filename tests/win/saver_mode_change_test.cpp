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

// Sampled pixels of the primary's frame that are not the desktop in place.
int MisplacedPixels(const Marzul_S& saver, int width, int height) {
  int wrong = 0;
  for (int y = 0; y < height; y += 7) {
    for (int x = 0; x < width; x += 7) {
      if (saver.Display.Image().PixelAt(x, y) != wintest::CoordinateColour(x, y) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " shows "
                      << saver.Display.Image().PixelAt(x, y);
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
    wintest::Pump(300);
  }

  wintest::Backdrop backdrop{0, 0, 1280, 1024};
  Marzul_S saver;
};

TEST_F(SaverModeChange, RefitsToEachModeAndShowsItsDesktopStill) {
  struct Mode {
    int Width, Height;
  };
  for (const Mode m : {Mode{1024, 768}, Mode{1280, 1024}}) {
    SCOPED_TRACE(testing::Message() << m.Width << "x" << m.Height);
    ASSERT_TRUE(SetMode(m.Width, m.Height));
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), m.Width);
    wintest::Pump(100);  // the next tick re-fits
    RECT r{};
    GetWindowRect(saver.hWnd(), &r);
    EXPECT_EQ(r.right - r.left, m.Width);
    EXPECT_EQ(r.bottom - r.top, m.Height);
    ASSERT_EQ(saver.MonitorCount(), 1U);
    EXPECT_EQ(saver.Display.Image().Width(), m.Width);
    EXPECT_EQ(saver.Display.Image().Height(), m.Height);
    // Still at density 0: what the ticks bring back from the screen is the
    // desktop in place, where the screen shows the saver's own window. The
    // system shrank the backdrop with the screen, so after the screen grows
    // back only the part the saver kept of its own snapshot is the desktop.
    saver.Display.Image().Fill(RECT{0, 0, m.Width, m.Height}, kSentinel);
    wintest::Pump(800);
    EXPECT_TRUE(saver.Timer1.Enabled());
    int wrong = 0;
    for (int y = 0; y < 768; y += 7) {
      for (int x = 0; x < 1024; x += 7) {
        const COLORREF desktop = wintest::CoordinateColour(x, y);
        if ((saver.Display.Image().PixelAt(x, y) != desktop ||
             saver.Display.Picture().PixelAt(x, y) != desktop) &&
            ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " shows "
                        << saver.Display.Image().PixelAt(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.Loaded());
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
  RECT r{};
  const DWORD deadline = GetTickCount() + 3000;
  do {
    wintest::Pump(20);
    GetWindowRect(saver.hWnd(), &r);
  } while (r.right - r.left != 1024 && GetTickCount() < deadline);
  wintest::Pump(200);
  EXPECT_EQ(r.right - r.left, 1024);
  EXPECT_EQ(r.bottom - r.top, 768);
  EXPECT_EQ(saver.Display.Image().Width(), 1024);
  EXPECT_EQ(MisplacedPixels(saver, 1024, 768), 0);
  EXPECT_TRUE(SetMode(1280, 1024));
  SetWindowLongPtrW(saver.hWnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_saverProc));
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
}

// The system repaints a blanked screen in bands, from the top: while the
// lower half still reads black, the frames come from the frame shown, and
// once it is repainted they come from the screen again.
TEST_F(SaverModeChange, APartOfTheScreenNotYetRepaintedIsNeverCopied) {
  ASSERT_TRUE(SetMode(1024, 768));
  {
    const BlankBand band{0, 384, 1024, 384};
    wintest::Pump(600);
    EXPECT_EQ(MisplacedPixels(saver, 1024, 768), 0) << "while the lower half reads black";
  }
  wintest::Pump(200);
  saver.Display.Image().Fill(RECT{0, 0, 1024, 768}, kSentinel);
  wintest::Pump(800);
  EXPECT_EQ(MisplacedPixels(saver, 1024, 768), 0)
      << "the sentinel stays: the screen is not read again";
  EXPECT_TRUE(SetMode(1280, 1024));
  SendMessageW(saver.Display.hWnd(), WM_LBUTTONDOWN, 0, 0);
}

}  // namespace
