// code pages: 1252
// The preview placed inside a host window of this process (Wine shows a
// child window's pixels only when both live in one process); what it shows
// at each scale, 96 DPI included, is display_scale_test's.
#include <gtest/gtest.h>

#include "preview/marzul_r.h"
#include "runtime/system_api.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

using wintest::HostArea;

TEST(PreviewWindow, FillsTheHostAreaAsAChildTitledPreviewWindow) {
  HostArea host(152, 112);
  auto preview = PlacePreview(host.Area());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(GetAncestor(preview->hWnd(), GA_PARENT), host.Area());
  EXPECT_TRUE(GetWindowLongW(preview->hWnd(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(preview->hWnd()));
  wchar_t title[32] = {};
  GetWindowTextW(preview->hWnd(), title, 32);
  EXPECT_STREQ(title, L"Preview Window");
  RECT client{};
  GetClientRect(preview->hWnd(), &client);
  EXPECT_EQ(client.right, 152);
  EXPECT_EQ(client.bottom, 112);
  RECT area{};
  RECT form{};
  GetWindowRect(host.Area(), &area);
  GetWindowRect(preview->hWnd(), &form);
  EXPECT_TRUE(EqualRect(&area, &form));
}

TEST(PreviewWindow, GoesWithTheHostsArea) {
  HostArea host(152, 112);
  auto preview = PlacePreview(host.Area());
  ASSERT_NE(preview, nullptr);
  host.DestroyArea();
  EXPECT_FALSE(preview->Loaded());
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

HWND g_dyingHost = nullptr;

// The host's area answers where it is, then goes away before the preview
// has been placed in it.
BOOL WINAPI RectThenHostDies(HWND window, LPRECT rect) {
  const BOOL ok = rt::RealSystem().GetWindowRect(window, rect);
  DestroyWindow(g_dyingHost);
  return ok;
}

// A host that is not there, or not for long, gives no preview and leaves no
// form behind.
TEST(PreviewWindow, NoHostGivesNoPreview) {
  struct Case {
    const char* What;
    bool DiesWhilePlaced;
    HWND Handle;
  };
  for (const Case& c :
       {Case{"a handle that names no window", false, reinterpret_cast<HWND>(0x7ffff0)},
        Case{"no handle", false, nullptr},
        Case{"a host that dies while the preview is placed", true, nullptr}}) {
    SCOPED_TRACE(c.What);
    wintest::SystemRestorer restorer;
    HostArea host(152, 112);
    HWND handle = c.Handle;
    if (c.DiesWhilePlaced) {
      g_dyingHost = host.Area();
      handle = host.Area();
      rt::System().GetWindowRect = RectThenHostDies;
    }
    const int formsBefore = rt::LiveForms();
    EXPECT_EQ(PlacePreview(handle), nullptr);
    EXPECT_EQ(rt::LiveForms(), formsBefore);
  }
}

}  // namespace
