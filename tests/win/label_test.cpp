// Windowless labels on a real form: painted over the form's image, given the
// mouse when it falls on them, showing their own pointer, and repainted when
// their shared font changes.
#include "runtime/label.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/form.h"
#include "tests/win/support/wine_test_support.h"

namespace {

// Each fixture test starts from a loaded, visible form holding one label, and judges the result by
// pixels read back from the window or by counters that mouse messages bump. The form and label are
// sized in units of 15 to a pixel, while drawing, pixel reads and mouse positions use plain
// pixels. Paint is not immediate, so a test that expects new pixels pumps the message loop first;
// sent messages need no pump. The last test builds its own host, since it measures the label and
// not its picture.
constexpr COLORREF kTop = RGB(0x10, 0x30, 0x90);

class Host : public rt::Form {
 public:
  Host() : rt::Form(Design()) {}
  using rt::Form::FormImage;
  int formPresses = 0;
  int formReleases = 0;

 protected:
  void Form_MouseDown(const rt::MouseArgs&) override { ++formPresses; }
  void Form_MouseUp(const rt::MouseArgs&) override { ++formReleases; }

 private:
  // Static because its result goes to the base constructor, before any member of Host exists.
  static rt::FormDesign Design() {
    rt::FormDesign d;
    d.Caption = L"label host";
    d.PersistentDrawing = true;
    d.BackColour = kTop;
    d.ClientWidth = 300 * 15;
    d.ClientHeight = 100 * 15;
    return d;
  }
};

class LabelTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Load());
    // A background that changes from row to row, as the dialog's gradient.
    for (int y = 0; y < 100; ++y) {
      // Blue runs from 0x90 (144) to 243 without overflowing, so no two rows share a colour and a
      // background shifted by one row would be noticed.
      host_.Line(0, y, 300, y, RGB(0x10, 0x30, 0x90 + y));
    }
    label_.SetCaption(L"http://例.jp/");
    auto font = rt::Font::Design();
    // Underlined from the start, so that the font test has white pixels to take away.
    font->SetUnderline(true);
    label_.SetFont(font);
    label_.SetForeColor(RGB(0xFF, 0xFF, 0xFF));
    label_.SetBackStyle(0);
    // In pixels: left 20, top 30, 150 wide, 15 high. PixelsOf and Region scan exactly this box, so
    // their bounds must change with it.
    label_.Move(20 * 15, 30 * 15, 150 * 15, 15 * 15);
    host_.AddLabel(label_);
    host_.Show();
    wintest::PumpUntilIdle();
  }

  // The form's screen pixel at (x, y) of its client area, labels included.
  COLORREF Shown(int x, int y) {
    // Reads the window and not FormImage, which does not hold the label.
    HDC dc = GetDC(host_.hWnd());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(host_.hWnd(), dc);
    return c;
  }
  // Only exact matches count, so text edges blended with the background are left out.
  int PixelsOf(COLORREF colour) {
    int count = 0;
    for (int y = 30; y < 45; ++y) {
      for (int x = 20; x < 170; ++x) {
        count += Shown(x, y) == colour ? 1 : 0;
      }
    }
    return count;
  }
  int WhitePixels() { return PixelsOf(RGB(0xFF, 0xFF, 0xFF)); }
  std::vector<COLORREF> Region() {
    std::vector<COLORREF> pixels;
    for (int y = 30; y < 45; ++y) {
      for (int x = 20; x < 170; ++x) {
        pixels.push_back(Shown(x, y));
      }
    }
    return pixels;
  }

  Host host_;
  rt::Label label_;
};

TEST_F(LabelTest, TransparentLabelDrawsItsTextOverTheFormsImage) {
  EXPECT_GT(WhitePixels(), 20);
  // Around the text the form's own rows show through.
  EXPECT_EQ(Shown(168, 31), host_.FormImage().PixelAt(168, 31));
  // A second row, because a flat fill could match one but not both: blue is 0xAF on row 31 and
  // 0xB8 on row 40.
  EXPECT_EQ(Shown(168, 40), host_.FormImage().PixelAt(168, 40));
  // The form's image itself is untouched by the label.
  EXPECT_EQ(host_.FormImage().PixelAt(25, 40), RGB(0x10, 0x30, 0x90 + 40));

  label_.SetBackStyle(1);
  label_.SetBackColor(RGB(0x80, 0, 0));
  wintest::PumpUntilIdle();
  EXPECT_EQ(Shown(168, 31), RGB(0x80, 0, 0));

  // Disabled text is greyed.
  label_.SetBackStyle(0);
  // The baseline: with no grey beforehand, the grey counted below can only come from disabling.
  EXPECT_EQ(PixelsOf(GetSysColor(COLOR_GRAYTEXT)), 0);
  label_.SetEnabled(false);
  wintest::PumpUntilIdle();
  EXPECT_GT(PixelsOf(GetSysColor(COLOR_GRAYTEXT)), 20);
}

TEST_F(LabelTest, ChangingTheSharedFontRepaintsTheText) {
  const int underlined = WhitePixels();
  // Changed through the font object, without another SetFont, so the label has to learn of it from
  // the font.
  label_.GetFont()->SetUnderline(false);
  wintest::PumpUntilIdle();
  EXPECT_LT(WhitePixels(), underlined);
  const std::vector<COLORREF> plain = Region();
  label_.GetFont()->SetBold(true);
  wintest::PumpUntilIdle();
  EXPECT_NE(Region(), plain);
}

TEST_F(LabelTest, MouseOnTheLabelGoesToItAndAClickNeedsPressAndReleaseOnIt) {
  int clicks = 0;
  int downs = 0;
  label_.Click = [&] { ++clicks; };
  label_.MouseDown = [&](const rt::MouseArgs& a) {
    ++downs;
    // The press is at (25, 32) and the label's corner at (20, 30), which leaves (5, 2).
    EXPECT_EQ(a.X, 5.0F);  // relative to the label
    EXPECT_EQ(a.Y, 2.0F);
  };
  const HWND form = host_.hWnd();
  const LPARAM onLabel = MAKELPARAM(25, 32);
  // Outside the label but still within the 300 by 100 client area.
  const LPARAM offLabel = MAKELPARAM(250, 80);
  struct Case {
    const char* name;
    LPARAM down;
    LPARAM up;
    int clicks;
    int formPresses;
  };
  const Case cases[] = {
      {"press and release on it", onLabel, onLabel, 1, 0},
      {"released elsewhere", onLabel, offLabel, 0, 0},
      {"pressed elsewhere", offLabel, onLabel, 0, 1},
      {"neither", offLabel, offLabel, 0, 1},
  };
  for (const Case& c : cases) {
    // The handlers capture these by reference, so counts would otherwise carry over from one case
    // to the next.
    clicks = downs = 0;
    host_.formPresses = 0;
    SendMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, c.down);
    SendMessageW(form, WM_LBUTTONUP, 0, c.up);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(host_.formPresses, c.formPresses) << c.name;
    EXPECT_EQ(downs, c.down == onLabel ? 1 : 0) << c.name;
  }
  // A right press on it is no click.
  clicks = 0;
  SendMessageW(form, WM_RBUTTONDOWN, MK_RBUTTON, onLabel);
  SendMessageW(form, WM_RBUTTONUP, 0, onLabel);
  EXPECT_EQ(clicks, 0);
}

TEST_F(LabelTest, ThePointerOverTheLabelIsItsOwn) {
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  label_.SetMouseIcon(hand);
  POINT onLabel{25, 32};
  ClientToScreen(host_.hWnd(), &onLabel);
  // WM_SETCURSOR carries no position, so the real pointer has to be in place before the message is
  // sent.
  ASSERT_TRUE(wintest::PlaceCursor(onLabel));
  SendMessageW(host_.hWnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(host_.hWnd()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), hand);
  POINT offLabel{250, 80};
  ClientToScreen(host_.hWnd(), &offLabel);
  ASSERT_TRUE(wintest::PlaceCursor(offLabel));
  SendMessageW(host_.hWnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(host_.hWnd()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), hand);
}

TEST(Label, AutoSizeTakesTheSizeOfItsText) {
  Host host;
  ASSERT_TRUE(host.Load());
  rt::Label label;
  label.SetFont(rt::Font::Design());
  // Set before the captions, so that each new caption resizes the label.
  label.SetAutoSize(true);
  host.AddLabel(label);
  label.SetCaption(L"A");
  const float narrow = label.Width();
  label.SetCaption(L"AAAAAAAA");
  // Eight letters against one; asking for only four times the width leaves room for any fixed
  // margin.
  EXPECT_GT(label.Width(), narrow * 4);
  // One line of the font.
  HDC dc = GetDC(host.hWnd());
  HGDIOBJ old = SelectObject(dc, label.GetFont()->Handle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(host.hWnd(), dc);
  // tmHeight is in pixels, so a 13-pixel font would give a height of 195.
  EXPECT_EQ(label.Height(), static_cast<float>(metrics.tmHeight * 15));
}

}  // namespace
