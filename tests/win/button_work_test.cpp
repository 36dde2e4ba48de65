// The work the dialog's buttons do: each skin is loaded once however many
// buttons show it, and each change of a face reaches the screen in one paint.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "resources/resource_ids.h"
#include "settings/marzul_p.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

const std::set<int> kSkinIds = {
    IDB_SKIN_NORMAL,
    IDB_SKIN_HIGHLIGHT,
    IDB_SKIN_PRESSED,
    IDB_SKIN_SELECTED,
    IDB_SKIN_HIGHLIGHT_SELECT,
    IDB_SKIN_DISABLE,
    IDB_SKIN_NORMAL_125,
    IDB_SKIN_HIGHLIGHT_125,
    IDB_SKIN_PRESSED_125,
    IDB_SKIN_SELECTED_125,
    IDB_SKIN_HIGHLIGHT_SELECT_125,
    IDB_SKIN_DISABLE_125,
    IDB_SKIN_NORMAL_150,
    IDB_SKIN_HIGHLIGHT_150,
    IDB_SKIN_PRESSED_150,
    IDB_SKIN_SELECTED_150,
    IDB_SKIN_HIGHLIGHT_SELECT_150,
    IDB_SKIN_DISABLE_150,
    IDB_SKIN_NORMAL_175,
    IDB_SKIN_HIGHLIGHT_175,
    IDB_SKIN_PRESSED_175,
    IDB_SKIN_SELECTED_175,
    IDB_SKIN_HIGHLIGHT_SELECT_175,
    IDB_SKIN_DISABLE_175,
    IDB_SKIN_NORMAL_200,
    IDB_SKIN_HIGHLIGHT_200,
    IDB_SKIN_PRESSED_200,
    IDB_SKIN_SELECTED_200,
    IDB_SKIN_HIGHLIGHT_SELECT_200,
    IDB_SKIN_DISABLE_200,
};

std::map<int, int> g_skinLoads;  // resource id: loads
std::map<HWND, int> g_paints;    // window: BeginPaint calls
void* g_loadImage = nullptr;
void* g_beginPaint = nullptr;

HANDLE WINAPI CountedLoadImage(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy,
                               UINT flags) {
  const auto id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (IS_INTRESOURCE(name) && type == IMAGE_BITMAP && kSkinIds.contains(id)) {
    ++g_skinLoads[id];
  }
  return reinterpret_cast<decltype(&LoadImageW)>(g_loadImage)(module, name, type, cx, cy, flags);
}

HDC WINAPI CountedBeginPaint(HWND window, LPPAINTSTRUCT paint) {
  ++g_paints[window];
  return reinterpret_cast<decltype(&BeginPaint)>(g_beginPaint)(window, paint);
}

BOOL WINAPI NoAnimation(HWND, int, const RECT*, const RECT*) { return TRUE; }

class ButtonWork : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(wintest::ReplaceImport("user32.dll", "LoadImageW",
                                       reinterpret_cast<void*>(&CountedLoadImage), &g_loadImage));
    ASSERT_TRUE(wintest::ReplaceImport("user32.dll", "BeginPaint",
                                       reinterpret_cast<void*>(&CountedBeginPaint), &g_beginPaint));
  }
  static void TearDownTestSuite() {
    void* ours = nullptr;
    wintest::ReplaceImport("user32.dll", "LoadImageW", g_loadImage, &ours);
    wintest::ReplaceImport("user32.dll", "BeginPaint", g_beginPaint, &ours);
  }

  void SetUp() override {
    files_.programFolder = folder_.Path();
    wintest::RedirectSettingsFiles(files_);
    rt::System().DrawAnimatedRects = NoAnimation;
    wintest::RecordPowerNotifications(power_);
    wintest::MoveMouse(POINT{1000, 750});
    g_skinLoads.clear();
  }

  void TearDown() override {
    dialog_.reset();
    wintest::Pump(50);
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }

  Marzul_P& Open() {
    Marzul_B::LoadDensity();
    dialog_ = std::make_unique<Marzul_P>();
    EXPECT_TRUE(dialog_->Load());
    dialog_->Show();
    SetForegroundWindow(dialog_->hWnd());
    wintest::PumpUntilIdle(200);
    return *dialog_;
  }

  wintest::SystemRestorer restorer_;
  wintest::TempFolder folder_;
  wintest::SettingsFiles files_;
  wintest::PowerCalls power_;
  std::unique_ptr<Marzul_P> dialog_;
};

TEST_F(ButtonWork, TheDialogLoadsEachOfTheSixSkinsOnce) {
  Open();
  EXPECT_EQ(g_skinLoads.size(), 6U);
  for (const auto& [id, loads] : g_skinLoads) {
    EXPECT_EQ(loads, 1) << "skin " << id;
  }
}

// Focus moves by code from the spinner to OK, to Cancel and back: each move
// changes the face of the button that gains it and of the one that loses it.
TEST_F(ButtonWork, EachFaceChangeIsPaintedOnce) {
  Marzul_P& d = Open();
  SetFocus(d.VS_Den.hWnd());
  wintest::PumpUntilIdle(100);
  struct Step {
    Command* focus;
    int drawsOK, drawsCan;
  };
  for (const Step& step : {Step{&d.Cmd_OK, 1, 0}, Step{&d.Cmd_Can, 1, 1}, Step{&d.Cmd_OK, 1, 1}}) {
    const int drawsOK = d.Cmd_OK.DrawCount();
    const int drawsCan = d.Cmd_Can.DrawCount();
    g_paints.clear();
    SetFocus(step.focus->hWnd());
    wintest::PumpUntilIdle(100);
    EXPECT_EQ(d.Cmd_OK.DrawCount() - drawsOK, step.drawsOK);
    EXPECT_EQ(d.Cmd_Can.DrawCount() - drawsCan, step.drawsCan);
    EXPECT_EQ(g_paints[d.Cmd_OK.hWnd()], step.drawsOK) << "paints of OK";
    EXPECT_EQ(g_paints[d.Cmd_Can.hWnd()], step.drawsCan) << "paints of Cancel";
  }
}

}  // namespace
