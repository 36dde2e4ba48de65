// code pages: 1252
// Every form of the program opened and closed many times in one process
// gives back each GDI and USER object it made.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "preview/marzul_r.h"
#include "runtime/owned.h"
#include "runtime/system_api.h"
#include "saver/marzul_s.h"
#include "settings/marzul_p.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

struct ObjectCounts {
  int Gdi = 0;
  int User = 0;
};

HANDLE HandleAt(unsigned value) { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value)); }

// GetGuiResources is a stub under Wine (it says 0), so the objects are
// counted by asking after every handle there can be. Wine finds a GDI or
// USER object from its handle's low word alone when the high word is 0:
// GetObjectType of each low word sees every GDI object, and IsWindow and
// GetIconInfo of each USER slot (the even values from 0x20) every window
// (this program's are counted), icon and cursor. About 0.3 s a count.
ObjectCounts CountObjects() {
  ObjectCounts counts;
  for (unsigned value = 1; value <= 0xFFFF; ++value) {
    if (GetObjectType(HandleAt(value)) != 0) {
      ++counts.Gdi;
    }
  }
  for (unsigned value = 0x20; value <= 0xFFFF; value += 2) {
    ICONINFO info{};
    DWORD process = 0;
    if (IsWindow(static_cast<HWND>(HandleAt(value)))) {
      // Other programs' windows (Wine's desktop, say) come and go on their own.
      GetWindowThreadProcessId(static_cast<HWND>(HandleAt(value)), &process);
      counts.User += process == GetCurrentProcessId() ? 1 : 0;
    } else if (GetIconInfo(static_cast<HICON>(HandleAt(value)), &info)) {
      ++counts.User;
      DeleteObject(info.hbmMask);  // GetIconInfo hands out copies
      DeleteObject(info.hbmColor);
    }
  }
  return counts;
}

BOOL WINAPI NoAnimation(HWND, int, const RECT*, const RECT*) { return TRUE; }

// The program's end that the last form posts is not this test's.
void DropProgramEnd() {
  wintest::PumpUntilIdle(20);
  MSG quit;
  while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

void OpenAndCloseDialog() {
  Marzul_B::Density = 3;
  {
    Marzul_P dialog{Marzul_B::ForDialog()};
    ASSERT_TRUE(dialog.Load());
    dialog.Show();
    wintest::PumpUntilIdle(60);  // the sample's ticks, the buttons' faces
    dialog.Unload();
  }
  DropProgramEnd();
}

// A screen reader takes the dialog's objects (the form's, a button's, the
// spinner's), reads a name and lets go only after the dialog has gone: each
// last Release frees the object, so nothing of the dialog outlives it.
void OpenReadAndCloseDialog() {
  Marzul_B::Density = 3;
  std::vector<IAccessible*> held;
  {
    Marzul_P dialog{Marzul_B::ForDialog()};
    ASSERT_TRUE(dialog.Load());
    dialog.Show();
    wintest::PumpUntilIdle(60);
    for (HWND window : {dialog.hWnd(), dialog.Cmd_OK.hWnd(), dialog.VS_Den.hWnd()}) {
      IAccessible* object = nullptr;
      ASSERT_EQ(
          AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                     __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
          S_OK);
      VARIANT self;
      VariantInit(&self);
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      BSTR name = nullptr;
      EXPECT_EQ(object->get_accName(self, &name), S_OK);
      SysFreeString(name);
      held.push_back(object);
    }
    dialog.Unload();
  }
  DropProgramEnd();
  for (IAccessible* object : held) {
    EXPECT_EQ(object->Release(), 0U) << "a reference the reader did not take is left";
  }
}

void OpenAndClosePreview() {
  {
    wintest::HostArea host(152, 112);
    auto preview = PlacePreview(host.Area());
    ASSERT_NE(preview, nullptr);
    wintest::PumpUntilIdle(20);
    host.DestroyArea();  // as the display settings end a preview
    wintest::PumpUntilIdle(20);
  }
  DropProgramEnd();
}

void OpenAndCloseSaver() {
  Marzul_B::Density = 3;
  {
    Marzul_S saver{Marzul_B::ForSaver(false)};
    ASSERT_TRUE(saver.Load());
    wintest::PumpUntilIdle(60);  // a few ticks
    saver.Unload();
  }
  DropProgramEnd();
}

class HandleLeaks : public testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void SetUp() override {
    // The DCs the program takes through the system table are counted: a
    // window's DC left taken is not a GDI object Wine keeps for good (it is
    // reclaimed with its window), so only the calls show it.
    wintest::RecordScreenAndFlags(calls_);
    rt::System().DrawAnimatedRects = NoAnimation;
  }
  wintest::SystemRestorer restorer_;
  wintest::ScreenAndFlagCalls calls_;
};

// Without this the test below would pass with a count that sees nothing.
TEST_F(HandleLeaks, TheCountSeesAPictureAndAnIcon) {
  HICON shared = LoadIconW(nullptr, IDI_APPLICATION);  // the system's, kept for good
  DestroyIcon(CopyIcon(shared));                       // what a first copy makes for good
  const ObjectCounts before = CountObjects();
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  HICON icon = CopyIcon(shared);
  const ObjectCounts during = CountObjects();
  DeleteObject(bitmap);
  DestroyIcon(icon);
  const ObjectCounts after = CountObjects();
  EXPECT_GT(during.Gdi, before.Gdi);
  EXPECT_GT(during.User, before.User);
  EXPECT_EQ(after.Gdi, before.Gdi);
  EXPECT_EQ(after.User, before.User);
}

TEST_F(HandleLeaks, EveryFormOpenedAndClosedManyTimesGivesBackItsObjects) {
  struct Case {
    const char* form;
    std::function<void()> openAndClose;
  };
  const Case cases[] = {
      {"settings dialog", OpenAndCloseDialog},
      {"settings dialog read by a screen reader", OpenReadAndCloseDialog},
      {"preview", OpenAndClosePreview},
      {"saver", OpenAndCloseSaver},
  };
  constexpr int kRounds = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // The first round makes what the system keeps for good: the window
    // class, the thread's input window, stock and cached objects.
    c.openAndClose();
    const ObjectCounts before = CountObjects();
    for (int round = 0; round < kRounds; ++round) {
      c.openAndClose();
    }
    const ObjectCounts after = CountObjects();
    std::printf("%s: GDI %d -> %d, USER %d -> %d after %d rounds; DCs taken %d, given back %d\n",
                c.form, before.Gdi, after.Gdi, before.User, after.User, kRounds, calls_.GetDc,
                calls_.ReleaseDc);
    EXPECT_EQ(after.Gdi, before.Gdi);
    EXPECT_EQ(after.User, before.User);
    EXPECT_EQ(calls_.ReleaseDc, calls_.GetDc) << "every DC taken is given back";
  }
}

// An object selected for a scope leaves the DC with it: the DC holds its
// previous object again, so the object can be freed (Windows refuses to
// delete one still selected), and the DC can take it up again.
TEST(Owners, ASelectionPutsThePreviousObjectBack) {
  const rt::OwnedMemoryDc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  const HGDIOBJ previous = GetCurrentObject(dc.Get(), OBJ_BITMAP);
  rt::OwnedBitmap bitmap(CreateCompatibleBitmap(dc.Get(), 8, 8));
  ASSERT_TRUE(bitmap);
  {
    const rt::Selection selection(dc.Get(), bitmap.Get());
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
  }
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), previous);
  EXPECT_NE(DeleteObject(bitmap.Release()), FALSE);
}

}  // namespace
