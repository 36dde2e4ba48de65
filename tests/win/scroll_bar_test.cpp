// code pages: 1252
// The vertical scroll bar on a form: its value within the range, the steps
// the system reports to the form, and when Change runs.
#include "runtime/scroll_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/form.h"
#include "tests/win/support/wine_test_support.h"

namespace {

class ScrollBarTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(form_.Load());
    ASSERT_TRUE(bar_.Create(form_.hWnd(), 150, 150, 435, 375));
    bar_.SetRange(1, 10);
    bar_.SetValue(5);
    bar_.SetLargeChange(3);
    bar_.Change = [this] { changes_.push_back(bar_.Value()); };
  }

  // What the system sends the form when the user works the bar.
  void Scroll(int code, int position = 0) {
    SendMessageW(form_.hWnd(), WM_VSCROLL, MAKEWPARAM(code, position),
                 reinterpret_cast<LPARAM>(bar_.hWnd()));
  }

  wintest::PlainForm form_;
  rt::ScrollBar bar_;
  std::vector<int> changes_;
};

TEST_F(ScrollBarTest, ItIsASystemScrollBarWithATabStopAtItsTwipPlace) {
  wchar_t className[32] = {};
  GetClassNameW(bar_.hWnd(), className, 32);
  EXPECT_STREQ(className, L"ScrollBar");
  const LONG style = GetWindowLongW(bar_.hWnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_TABSTOP);
  EXPECT_EQ(style & SBS_VERT, SBS_VERT);
  RECT r{};
  GetWindowRect(bar_.hWnd(), &r);
  MapWindowPoints(nullptr, form_.hWnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right - r.left, 29);
  EXPECT_EQ(r.bottom - r.top, 25);
  // The system's bar shows the value.
  EXPECT_EQ(GetScrollPos(bar_.hWnd(), SB_CTL), 5);
}

TEST_F(ScrollBarTest, EachStepMovesTheValueWithinTheRange) {
  struct Case {
    int code;
    int position;
    int value;
  };
  for (const Case c :
       {Case{SB_LINEDOWN, 0, 6}, Case{SB_LINEUP, 0, 5}, Case{SB_PAGEDOWN, 0, 8},
        Case{SB_PAGEDOWN, 0, 10}, Case{SB_LINEDOWN, 0, 10}, Case{SB_PAGEUP, 0, 7},
        Case{SB_TOP, 0, 1}, Case{SB_LINEUP, 0, 1}, Case{SB_BOTTOM, 0, 10},
        Case{SB_THUMBPOSITION, 4, 4}, Case{SB_THUMBTRACK, 9, 4}, Case{SB_ENDSCROLL, 0, 4}}) {
    Scroll(c.code, c.position);
    EXPECT_EQ(bar_.Value(), c.value) << c.code;
    EXPECT_EQ(GetScrollPos(bar_.hWnd(), SB_CTL), c.value) << c.code;
  }
  // Change only when the value moved: not at the limits, not while tracking.
  EXPECT_EQ(changes_, (std::vector<int>{6, 5, 8, 10, 7, 1, 10, 4}));
}

TEST_F(ScrollBarTest, ValuesOutsideTheRangeAreRefused) {
  EXPECT_FALSE(bar_.SetValue(0));
  EXPECT_FALSE(bar_.SetValue(11));
  EXPECT_EQ(bar_.Value(), 5);
  EXPECT_TRUE(bar_.SetValue(5));
  EXPECT_TRUE(changes_.empty());
  EXPECT_TRUE(bar_.SetValue(10));
  EXPECT_EQ(changes_, (std::vector<int>{10}));
  // A narrower range pulls the value in, and says so.
  EXPECT_FALSE(bar_.SetRange(8, 2));
  EXPECT_TRUE(bar_.SetRange(2, 8));
  EXPECT_EQ(bar_.Value(), 8);
  EXPECT_EQ(changes_, (std::vector<int>{10, 8}));
}

TEST_F(ScrollBarTest, ArrowKeysOnTheFocusedBarMoveIt) {
  SetFocus(bar_.hWnd());
  SendMessageW(bar_.hWnd(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(bar_.hWnd(), WM_KEYUP, VK_DOWN, 0);
  EXPECT_EQ(bar_.Value(), 6);
  SendMessageW(bar_.hWnd(), WM_KEYDOWN, VK_UP, 0);
  SendMessageW(bar_.hWnd(), WM_KEYUP, VK_UP, 0);
  EXPECT_EQ(bar_.Value(), 5);
}

TEST_F(ScrollBarTest, OtherScrollMessagesAreLeftToTheForm) {
  // No bar behind the message: the form's default handling, nothing moves.
  SendMessageW(form_.hWnd(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(bar_.Value(), 5);
  EXPECT_FALSE(
      rt::ScrollBar::Reflect(WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar_.hWnd())));
  EXPECT_EQ(bar_.Value(), 5);
}

}  // namespace
