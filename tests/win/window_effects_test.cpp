// code pages: 1252
// The window animation and the system flags, observed at the system calls.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/form.h"
#include "runtime/system_api.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

// Puts recorders in place of two system calls, so the tests can compare what Marzul_B passes to
// Windows. The fixture empties both lists and installs the recorders through rt::System(); each
// fixture test then calls Marzul_B and reads the lists back in call order. The last test installs
// no recorder and checks the flag the system itself reports.
struct Animation {
  HWND window;
  int kind;
  RECT from;
  RECT to;
};
std::vector<Animation> g_animations;
std::vector<std::pair<UINT, UINT>> g_spi;

BOOL WINAPI RecordedAnimation(HWND window, int kind, const RECT* from, const RECT* to) {
  // Keeps copies of the rectangles, because the caller's may be gone by the time a test compares
  // them. A null pointer would crash here.
  g_animations.push_back({window, kind, *from, *to});
  return TRUE;
}

BOOL WINAPI RecordedSpi(UINT action, UINT param, PVOID data, UINT flags) {
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(flags, 0U);
  g_spi.emplace_back(action, param);
  return TRUE;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class WindowEffects : public testing::Test {
 protected:
  void SetUp() override {
    g_animations.clear();
    g_spi.clear();
    rt::System().DrawAnimatedRects = RecordedAnimation;
    rt::System().SystemParametersInfoA = RecordedSpi;
  }
  wintest::SystemRestorer restorer_;
};

TEST_F(WindowEffects, AnimationsRunBetweenThePointAndTheWindow) {
  wintest::PlainForm form;
  ASSERT_TRUE(form.Load());
  form.Move(1500, 3000, 6000, 4500);
  // Read after the move, so the expected rectangle is the window's final place on the screen.
  RECT window{};
  GetWindowRect(form.hWnd(), &window);

  struct Case {
    std::int16_t x, y;
  };
  for (const Case c : {Case{0, 0}, Case{700, 20}, Case{-5, 300}}) {
    g_animations.clear();
    Marzul_B::AnimPointX = c.x;
    Marzul_B::AnimPointY = c.y;
    Marzul_B::AnimateOpen(form.hWnd());
    Marzul_B::AnimateClose(form.hWnd());
    ASSERT_EQ(g_animations.size(), 2U);
    // A point is a rectangle without area: 700, 20 becomes {700, 20, 700, 20}. The negative case
    // checks that the sign survives.
    const RECT point{c.x, c.y, c.x, c.y};
    EXPECT_EQ(g_animations[0].kind, 3);
    EXPECT_EQ(g_animations[0].window, form.hWnd());
    EXPECT_TRUE(Same(g_animations[0].from, point));
    EXPECT_TRUE(Same(g_animations[0].to, window));
    EXPECT_EQ(g_animations[1].kind, 3);
    EXPECT_TRUE(Same(g_animations[1].from, window));
    EXPECT_TRUE(Same(g_animations[1].to, point));
  }
}

TEST_F(WindowEffects, AWindowThatIsGoneAnimatesFromTheCorner) {
  Marzul_B::AnimPointX = 10;
  Marzul_B::AnimPointY = 20;
  Marzul_B::AnimateClose(reinterpret_cast<HWND>(0x1234));
  ASSERT_EQ(g_animations.size(), 1U);
  // With no window to measure, the start is all zeros.
  EXPECT_TRUE(Same(g_animations[0].from, RECT{0, 0, 0, 0}));
  EXPECT_TRUE(Same(g_animations[0].to, RECT{10, 20, 10, 20}));
}

TEST_F(WindowEffects, SaverRunningFlagIsTheComplementOfItsArgument) {
  // The argument reads backwards: 0 announces a running saver, and -1, with all bits set, has the
  // complement 0 and announces its end.
  Marzul_B::SetSaverRunning(0);
  Marzul_B::SetSaverRunning(-1);
  Marzul_B::EnableScreenSaving();
  ASSERT_EQ(g_spi.size(), 3U);
  EXPECT_EQ(g_spi[0].first, 97U);
  EXPECT_NE(g_spi[0].second, 0U);  // a saver runs
  EXPECT_EQ(g_spi[1].first, 97U);
  EXPECT_EQ(g_spi[1].second, 0U);  // it has stopped
  EXPECT_EQ(g_spi[2], (std::pair<UINT, UINT>(17, 1)));
}

TEST(WindowEffectsOnTheSystem, SaverRunningTrueRestoresTheSystemsState) {
  BOOL before = FALSE;
  SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &before, 0);
  Marzul_B::SetSaverRunning(0);
  BOOL during = FALSE;
  SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &during, 0);
  Marzul_B::SetSaverRunning(-1);
  // Starts as TRUE, the opposite of before, so that two failed reads cannot pass as equal.
  BOOL after = TRUE;
  SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &after, 0);
  EXPECT_TRUE(during);
  EXPECT_EQ(after, before);
}

}  // namespace
