// The frame copy into a real picture box, with real device contexts.
#include "warp/warp_frame_copy.h"

#include <gtest/gtest.h>

#include "runtime/form.h"
#include "runtime/picture_box.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

class Host : public rt::Form {
 public:
  Host() : rt::Form(Design()) {}
  rt::PictureBox Display;

 protected:
  void CreateControls() override { Display.Create(hWnd(), 0, 0, 320 * 15, 240 * 15, RGB(1, 2, 3)); }

 private:
  static rt::FormDesign Design() {
    rt::FormDesign d;
    d.Caption = L"frame copy";
    d.ClientWidth = 320 * 15;
    d.ClientHeight = 240 * 15;
    return d;
  }
};

class WarpFrameCopyTest : public testing::Test {
 protected:
  void SetUp() override {
    Marzul_B::ZoomPercent = 100;
    ASSERT_TRUE(host_.Load());
    host_.Show();
    source_ = wintest::MakeCoordinateBitmap(320, 240);
    sourceDc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(sourceDc_, source_);
    // The first frame is the picture itself, and it is also the background.
    BitBlt(host_.Display.hDC(), 0, 0, 320, 240, sourceDc_, 0, 0, SRCCOPY);
    host_.Display.SetPictureFromImage();
  }
  void TearDown() override {
    SelectObject(sourceDc_, old_);
    DeleteDC(sourceDc_);
    DeleteObject(source_);
  }

  COLORREF At(int x, int y) const { return host_.Display.Image().PixelAt(x, y); }

  Host host_;
  HBITMAP source_ = nullptr;
  HDC sourceDc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(WarpFrameCopyTest, PointAtTheCentreLeavesTheSourceUnchanged) {
  torvane::WarpFrameCopy(host_.Display, sourceDc_, 160, 120);
  for (int y = 0; y < 240; y += 7) {
    for (int x = 0; x < 320; x += 7) {
      ASSERT_EQ(At(x, y), wintest::CoordinateColour(x, y)) << x << "," << y;
    }
  }
}

TEST_F(WarpFrameCopyTest, PointOffCentreShiftsThePictureTheOtherWay) {
  torvane::WarpFrameCopy(host_.Display, sourceDc_, 170, 115);
  // 10 right and 5 up of the centre: the picture moves 10 left, 5 down.
  EXPECT_EQ(At(100, 100), wintest::CoordinateColour(110, 95));
  EXPECT_EQ(At(0, 5), wintest::CoordinateColour(10, 0));
  // Where the source rectangle left the picture, the background stays.
  EXPECT_EQ(At(315, 100), wintest::CoordinateColour(315, 100));
  EXPECT_EQ(At(100, 2), wintest::CoordinateColour(100, 2));
}

TEST_F(WarpFrameCopyTest, TopLeftPointPutsTheTopLeftQuarterBottomRight) {
  // Clear the background to a plain colour, so what stays is unmistakable.
  host_.Display.SetPicture(nullptr);
  torvane::WarpFrameCopy(host_.Display, sourceDc_, 0, 0);
  EXPECT_EQ(At(160, 120), wintest::CoordinateColour(0, 0));
  EXPECT_EQ(At(319, 239), wintest::CoordinateColour(159, 119));
  // The rest keeps the background that Cls restored (the first frame).
  EXPECT_EQ(At(0, 0), wintest::CoordinateColour(0, 0));
  EXPECT_EQ(At(159, 119), wintest::CoordinateColour(159, 119));
  EXPECT_EQ(At(300, 10), wintest::CoordinateColour(300, 10));
}

TEST_F(WarpFrameCopyTest, CopyFromTheScreenReachingOffItKeepsTheBackground) {
  // Paint a known pattern on the screen through a window of our own.
  HDC screen = GetDC(nullptr);
  HDC hostDc = GetDC(host_.hWnd());
  BitBlt(hostDc, 0, 0, 320, 240, sourceDc_, 0, 0, SRCCOPY);
  ReleaseDC(host_.hWnd(), hostDc);
  GdiFlush();
  // A point near the top-left corner of the screen: most of the source
  // rectangle is off the screen.
  torvane::WarpFrameCopy(host_.Display, screen, 10, 10);
  ReleaseDC(nullptr, screen);
  // The part that came from off the screen is the background, never black.
  for (int y = 0; y < 240 - 1; y += 13) {
    for (int x = 0; x < 150; x += 13) {
      ASSERT_EQ(At(x, y), wintest::CoordinateColour(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
