// code pages: 1252
// The frame copy into a real picture box, with real device contexts.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/form.h"
#include "runtime/monitors.h"
#include "runtime/picture_box.h"
#include "settings/sample_frame_copy.h"
#include "tests/win/support/wine_test_support.h"

namespace {

// A colour no coordinate picture of this size holds.
constexpr COLORREF kSentinel = RGB(255, 0, 255);
constexpr torvane::PixelRect kSourceArea{0, 0, 320, 240};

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
    ASSERT_TRUE(host_.Load());
    host_.Show();
    source_ = wintest::MakeCoordinateBitmap(320, 240);
    sourceDc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(sourceDc_, source_);
    // The first frame is the picture itself, and it is also the background.
    BitBlt(host_.Display.hDC(), 0, 0, 320, 240, sourceDc_, 0, 0, SRCCOPY);
    host_.Display.SetPictureFromImage();
    // Then the image is overwritten, so that every pixel a check reads was
    // put there by the copy or by the restore of the background.
    host_.Display.Image().Fill(RECT{0, 0, 320, 240}, kSentinel);
  }
  void TearDown() override {
    SelectObject(sourceDc_, old_);
    DeleteDC(sourceDc_);
    DeleteObject(source_);
  }

  COLORREF At(int x, int y) const { return host_.Display.Image().PixelAt(x, y); }

  // Every pixel: the source's pixel at (x + dx, y + dy) where the source
  // has one, the background's (the first frame) elsewhere.
  void ExpectSourceShiftedBy(int dx, int dy) const {
    int wrong = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool copied = x + dx >= 0 && x + dx < 320 && y + dy >= 0 && y + dy < 240;
        const COLORREF expected =
            copied ? wintest::CoordinateColour(x + dx, y + dy) : wintest::CoordinateColour(x, y);
        if (At(x, y) != expected && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << (copied ? " (copied)" : " (background)");
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  Host host_;
  HBITMAP source_ = nullptr;
  HDC sourceDc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(WarpFrameCopyTest, PointAtTheCentreLeavesTheSourceUnchanged) {
  rt::WarpFrameCopy(host_.Display, sourceDc_, kSourceArea, 160, 120, 100);
  for (int y = 0; y < 240; y += 7) {
    for (int x = 0; x < 320; x += 7) {
      ASSERT_EQ(At(x, y), wintest::CoordinateColour(x, y)) << x << "," << y;
    }
  }
  ExpectSourceShiftedBy(0, 0);
}

TEST_F(WarpFrameCopyTest, PointOffCentreShiftsThePictureTheOtherWay) {
  rt::WarpFrameCopy(host_.Display, sourceDc_, kSourceArea, 170, 115, 100);
  // 10 right and 5 up of the centre: the picture moves 10 left, 5 down.
  EXPECT_EQ(At(100, 100), wintest::CoordinateColour(110, 95));
  EXPECT_EQ(At(0, 5), wintest::CoordinateColour(10, 0));
  // Where the source rectangle left the picture, the background stays.
  EXPECT_EQ(At(315, 100), wintest::CoordinateColour(315, 100));
  EXPECT_EQ(At(100, 2), wintest::CoordinateColour(100, 2));
  ExpectSourceShiftedBy(10, -5);
}

TEST_F(WarpFrameCopyTest, TopLeftPointPutsTheTopLeftQuarterBottomRight) {
  rt::WarpFrameCopy(host_.Display, sourceDc_, kSourceArea, 0, 0, 100);
  EXPECT_EQ(At(160, 120), wintest::CoordinateColour(0, 0));
  EXPECT_EQ(At(319, 239), wintest::CoordinateColour(159, 119));
  // The rest keeps the background that Cls restored (the first frame).
  EXPECT_EQ(At(0, 0), wintest::CoordinateColour(0, 0));
  EXPECT_EQ(At(159, 119), wintest::CoordinateColour(159, 119));
  EXPECT_EQ(At(300, 10), wintest::CoordinateColour(300, 10));
  ExpectSourceShiftedBy(-160, -120);
}

TEST(WarpFrameCopyWithoutPicture, TheStripsTakeTheBackColour) {
  Host host;
  ASSERT_TRUE(host.Load());
  HBITMAP source = wintest::MakeCoordinateBitmap(320, 240);
  HDC sourceDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(sourceDc, source);
  host.Display.Image().Fill(RECT{0, 0, 320, 240}, kSentinel);
  // 20 left of and 30 below the centre: the picture moves 20 right, 30 up.
  rt::WarpFrameCopy(host.Display, sourceDc, kSourceArea, 140, 150, 100);
  for (int y = 0; y < 240; y += 3) {
    for (int x = 0; x < 320; x += 3) {
      const bool copied = x >= 20 && y < 210;
      ASSERT_EQ(host.Display.Image().PixelAt(x, y),
                copied ? wintest::CoordinateColour(x - 20, y + 30) : RGB(1, 2, 3))
          << x << "," << y;
    }
  }
  SelectObject(sourceDc, old);
  DeleteDC(sourceDc);
  DeleteObject(source);
}

TEST_F(WarpFrameCopyTest, CopyFromTheScreenReachingOffItKeepsTheBackground) {
  // Paint a known pattern on the screen through a window of our own.
  HDC screen = GetDC(nullptr);
  HDC hostDc = GetDC(host_.hWnd());
  BitBlt(hostDc, 0, 0, 320, 240, sourceDc_, 0, 0, SRCCOPY);
  ReleaseDC(host_.hWnd(), hostDc);
  GdiFlush();
  // What the screen shows where the source rectangle meets it, (0, 0) to
  // (170, 130), read before the copy.
  struct Sample {
    int X, Y;
    COLORREF Colour;
  };
  std::vector<Sample> onScreen;
  for (int y = 0; y < 130; y += 9) {
    for (int x = 0; x < 170; x += 9) {
      onScreen.push_back({x, y, GetPixel(screen, x, y)});
    }
  }
  // A point near the top-left corner of the screen: most of the source
  // rectangle is off the screen.
  rt::WarpFrameCopy(host_.Display, screen, rt::MonitorAreas().front(), 10, 10, 100);
  ReleaseDC(nullptr, screen);
  // The part that came from off the screen is the background, never black.
  for (int y = 0; y < 240 - 1; y += 13) {
    for (int x = 0; x < 150; x += 13) {
      ASSERT_EQ(At(x, y), wintest::CoordinateColour(x, y)) << x << "," << y;
    }
  }
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (x < 150 || y < 110) {
        ASSERT_EQ(At(x, y), wintest::CoordinateColour(x, y)) << "background at " << x << "," << y;
      }
    }
  }
  // The rest is the screen's corner, moved 150 right and 110 down.
  for (const Sample& s : onScreen) {
    ASSERT_EQ(At(s.X + 150, s.Y + 110), s.Colour) << "screen pixel " << s.X << "," << s.Y;
  }
}

}  // namespace
