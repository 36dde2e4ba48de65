// The settings dialog in this process: its window, spinner, saving, address
// and live sample, with the settings file kept in a folder of the test's own
// and the calls that reach beyond the program observed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/app_screen.h"
#include "runtime/system_api.h"
#include "runtime/text.h"
#include "settings/marzul_p.h"
#include "startup/marzul_b.h"
#include "startup/settings_logic.h"
#include "tests/shared/dialog_layout.h"
#include "tests/win/support/wine_test_support.h"

namespace {

// --- Stand-ins for the system -------------------------------------------

struct Animation {
  HWND window;
  int kind;
  RECT from, to;
};
std::vector<Animation> g_animations;
struct Shell {
  HWND window;
  std::wstring operation, file, parameters, directory;
  INT show;
  int pointer;
};
std::vector<Shell> g_shell;
wintest::PowerCalls g_power;
POINT g_cursor{700, 20};
bool g_cursorFails = false;

BOOL WINAPI RecordedAnimation(HWND window, int kind, const RECT* from, const RECT* to) {
  g_animations.push_back({window, kind, *from, *to});
  return TRUE;
}

HINSTANCE WINAPI RecordedShell(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                               LPCWSTR directory, INT show) {
  g_shell.push_back(
      {window, operation, file, parameters, directory, show, rt::Screen::MousePointer()});
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

BOOL WINAPI ChosenCursorPos(LPPOINT point) {
  if (g_cursorFails) {
    return FALSE;
  }
  *point = g_cursor;
  return TRUE;
}

// --- Message boxes: answered by a timer of this thread, which their own
// modal loop dispatches.

std::vector<wintest::MessageBoxShown> g_messages;

void CALLBACK LookForMessageBox(HWND, UINT, UINT_PTR, DWORD) {
  wintest::MessageBoxShown shown;
  if (wintest::AnswerMessageBox(&shown)) {
    g_messages.push_back(shown);
  }
}

// The dialog Open is loading, and both buttons' face states at each timer
// start while it loads (OK's, Cancel's): a button's initialisation starts
// its pointer watch.
const Marzul_P* g_opening = nullptr;
std::vector<std::pair<std::uint8_t, std::uint8_t>> g_facesAtTimerStart;

UINT_PTR WINAPI TimerNotingFaces(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
  if (g_opening != nullptr) {
    g_facesAtTimerStart.emplace_back(g_opening->Cmd_OK.FaceState(), g_opening->Cmd_Can.FaceState());
  }
  return rt::RealSystem().SetTimer(window, id, milliseconds, proc);
}

// --- Real input, through the system's input queue -------------------------

using wintest::MoveMouse;

using wintest::LeftButton;

POINT ScreenPoint(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

using wintest::ClickAt;

POINT CentreOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return ScreenPoint(window, r.right / 2, r.bottom / 2);
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

COLORREF ScreenPixel(POINT p) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// --- The fixture ------------------------------------------------------------

class SettingsDialog : public testing::Test {
 protected:
  void SetUp() override {
    g_animations.clear();
    g_shell.clear();
    g_messages.clear();
    g_cursor = POINT{700, 20};
    g_cursorFails = false;
    files_.programFolder = folder_.Path() + L"\\program";
    files_.appData = folder_.Path() + L"\\AppData";
    ASSERT_TRUE(CreateDirectoryW(files_.programFolder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(files_.appData.c_str(), nullptr));
    iniPath_ = files_.ProgramIni();
    wintest::RedirectSettingsFiles(files_);
    auto& system = rt::System();
    system.DrawAnimatedRects = RecordedAnimation;
    system.ShellExecuteW = RecordedShell;
    wintest::RecordPowerNotifications(g_power);
    MoveMouse(POINT{1000, 750});  // away from the dialog
  }

  void TearDown() override {
    dialog_.reset();
    // The program's end posted by the last form is not ours.
    wintest::PumpUntilHandled([] { return true; });
    wintest::TakeQuit();
  }

  // Start-up reads the file, then the dialog loads and shows; the pointer
  // position at load comes from the stand-in, later ones from the system.
  Marzul_P& Open() {
    Marzul_B::Density = 0;
    Marzul_B::LoadDensity();
    rt::System().GetCursorPos = ChosenCursorPos;
    dialog_ = std::make_unique<Marzul_P>(Marzul_B::ForDialog());
    g_opening = dialog_.get();
    EXPECT_TRUE(dialog_->Load());
    g_opening = nullptr;
    rt::System().GetCursorPos = rt::RealSystem().GetCursorPos;
    wintest::ShowInFront(*dialog_);
    return *dialog_;
  }

  // The arrows of the 25-pixel spinner: the upper and the lower half.
  void ClickArrow(bool down, int times) {
    RECT r{};
    GetClientRect(dialog_->VS_Den.hWnd(), &r);
    const int y = down ? r.bottom - 4 : 4;
    for (int i = 0; i < times; ++i) {
      ClickAt(ScreenPoint(dialog_->VS_Den.hWnd(), r.right / 2, y));
    }
  }

  std::wstring DenText() const { return dialog_->lbl_Den.Caption(); }

  void StoreDensity(const std::string& value, const std::wstring& file = {}) {
    ASSERT_TRUE(
        wintest::WriteFileBytes(file.empty() ? iniPath_ : file, wintest::DensityFile(value)));
  }

  std::vector<wintest::SettingsFiles::Write> ValueWrites() const {
    std::vector<wintest::SettingsFiles::Write> writes;
    for (const auto& w : files_.writes) {
      if (w.value != L"<null>") {
        writes.push_back(w);
      }
    }
    return writes;
  }

  wintest::SystemRestorer restorer_;
  wintest::TempFolder folder_;
  wintest::SettingsFiles files_;
  std::wstring iniPath_;
  std::unique_ptr<Marzul_P> dialog_;
};

// --- The window as designed -------------------------------------------------

TEST_F(SettingsDialog, WindowIsPlacedSizedAndFramedAsDesigned) {
  Marzul_P& d = Open();
  wchar_t title[64] = {};
  GetWindowTextW(d.hWnd(), title, 64);
  EXPECT_STREQ(title, L"Torvaneの設定");
  EXPECT_EQ(FindWindowW(nullptr, L"Torvaneの設定"), d.hWnd());
  RECT outer{};
  GetWindowRect(d.hWnd(), &outer);
  EXPECT_TRUE(Same(outer, RECT{324, 128, 324 + 376, 128 + 384}))
      << outer.left << "," << outer.top << " " << outer.right - outer.left << "x"
      << outer.bottom - outer.top;
  EXPECT_EQ(d.Left(), 4860);
  EXPECT_EQ(d.Top(), 1920);

  const LONG style = GetWindowLongW(d.hWnd(), GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CHILD), 0);
  EXPECT_EQ(GetWindow(d.hWnd(), GW_OWNER), nullptr);
  auto* icon = reinterpret_cast<HICON>(SendMessageW(d.hWnd(), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, 32);
  EXPECT_EQ(colour.bmHeight, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  // Windowed controls, in client pixels (twips / 15).
  struct Place {
    HWND window = nullptr;
    dialoglayout::DesignRect rect;
  };
  for (const Place& p : {Place{d.Display.hWnd(), dialoglayout::kDisplay},
                         Place{d.Master.hWnd(), dialoglayout::kMaster},
                         Place{d.VS_Den.hWnd(), dialoglayout::kDensitySpinner},
                         Place{d.Cmd_Can.hWnd(), dialoglayout::kCancel},
                         Place{d.Cmd_OK.hWnd(), dialoglayout::kOk}}) {
    RECT r{};
    GetWindowRect(p.window, &r);
    MapWindowPoints(nullptr, d.hWnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(Same(r, {p.rect.Left, p.rect.Top, p.rect.Right(), p.rect.Bottom()}))
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // Master lies right of the client area, so no pixel of it is seen.
  RECT client{};
  GetClientRect(d.hWnd(), &client);
  EXPECT_LE(client.right, dialoglayout::kMaster.Left);
  EXPECT_EQ(d.Master.ScaleWidth(), 320);
  EXPECT_EQ(d.Master.ScaleHeight(), 240);
  EXPECT_EQ(d.Display.ScaleWidth(), 320);

  EXPECT_EQ(d.Cmd_OK.Caption(), L"設定");
  EXPECT_EQ(d.Cmd_Can.Caption(), L"ｷｬﾝｾﾙ");
  for (const Command* button : {&d.Cmd_OK, &d.Cmd_Can}) {
    const torvane::FontDescription font = button->Font()->Description();
    EXPECT_EQ(font, torvane::DesignFontDescription());
    EXPECT_EQ(font.Name, L"ＭＳ Ｐゴシック");
  }
  EXPECT_EQ(d.Timer1.Interval(), 20U);
  EXPECT_TRUE(d.Timer1.Enabled());
}

TEST_F(SettingsDialog, LabelsAreWhiteTransparentJapaneseText) {
  Marzul_P& d = Open();
  struct Expected {
    const rt::Label* label;
    const wchar_t* caption;
    LONG left, top;
    int alignment;
    bool underlined;
  };
  for (const Expected& e : {Expected{&d.lbl.at(0), L"次元密度", 24, 280, 2, false},
                            Expected{&d.lbl_Den, L"3", 172, 280, 2, false},
                            Expected{&d.lbl.at(1), L"↓high", 192, 280, 0, false},
                            Expected{&d.lbl_URL, kMakerAddress, 24, 320, 0, true}}) {
    SCOPED_TRACE(rt::Narrow(e.caption));
    EXPECT_EQ(e.label->Caption(), e.caption);
    const RECT r = e.label->PixelRect();
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.top, e.top);
    EXPECT_EQ(e.label->Alignment(), e.alignment);
    EXPECT_EQ(e.label->ForeColor(), RGB(255, 255, 255));
    EXPECT_EQ(e.label->BackStyle(), 0);
    const torvane::FontDescription& font = e.label->GetFont()->Description();
    EXPECT_EQ(font.Name, L"ＭＳ Ｐゴシック");
    EXPECT_FLOAT_EQ(font.Size, 9.75F);
    EXPECT_EQ(font.Weight, 400);
    EXPECT_EQ(font.Charset, 128);
    EXPECT_EQ(font.Underline, e.underlined);
  }
  // Sized to their text.
  EXPECT_GT(d.lbl_URL.PixelRect().right, d.lbl_URL.PixelRect().left + 60);
  EXPECT_GT(d.lbl.at(1).PixelRect().right, d.lbl.at(1).PixelRect().left + 10);
  // The hand over the address, the arrow elsewhere.
  ASSERT_NE(d.lbl_URL.MouseIcon(), nullptr);
  EXPECT_EQ(d.lbl.at(0).MouseIcon(), nullptr);
  // Element 9 is part of the array without a place of its own.
  EXPECT_EQ(d.lbl.size(), 3U);
  EXPECT_FALSE(d.lbl.at(9).Visible());
}

TEST_F(SettingsDialog, BackgroundIsTheGradientRightAcrossTheClientArea) {
  Marzul_P& d = Open();
  RECT client{};
  GetClientRect(d.hWnd(), &client);
  const int middle = client.bottom / 2;
  for (const int x : {0, static_cast<int>(client.right) - 1}) {
    EXPECT_EQ(ScreenPixel(ScreenPoint(d.hWnd(), x, 0)), RGB(0, 0, 30)) << x;
    EXPECT_EQ(ScreenPixel(ScreenPoint(d.hWnd(), x, middle)), RGB(220, 220, 250)) << x;
  }
  // Shape1's white outline frames lbl(0); inside it the gradient shows.
  EXPECT_EQ(ScreenPixel(ScreenPoint(d.hWnd(), 24, 286)), RGB(255, 255, 255));
  EXPECT_EQ(ScreenPixel(ScreenPoint(d.hWnd(), 128, 286)), RGB(255, 255, 255));
  EXPECT_EQ(ScreenPixel(ScreenPoint(d.hWnd(), 60, 276)), RGB(255, 255, 255));
  EXPECT_NE(ScreenPixel(ScreenPoint(d.hWnd(), 26, 278)), RGB(255, 255, 255));
}

TEST_F(SettingsDialog, ButtonsAreInitialisedOkFirst) {
  g_facesAtTimerStart.clear();
  rt::System().SetTimer = TimerNotingFaces;
  Marzul_P& d = Open();
  const auto first = std::find_if(g_facesAtTimerStart.begin(), g_facesAtTimerStart.end(),
                                  [](const auto& faces) { return faces.first || faces.second; });
  ASSERT_NE(first, g_facesAtTimerStart.end()) << "no button was initialised while loading";
  EXPECT_EQ(*first, (std::pair<std::uint8_t, std::uint8_t>(torvane::StateNormal, 0)))
      << "when the first pointer watch started";
  const auto& controls = d.Controls();
  const auto at = [&](const rt::Control* c) {
    return std::find(controls.begin(), controls.end(), c) - controls.begin();
  };
  EXPECT_LT(at(&d.Cmd_OK), at(&d.Cmd_Can));
  EXPECT_LT(at(&d.Cmd_Can), static_cast<std::ptrdiff_t>(controls.size()));
  EXPECT_NE(d.Cmd_OK.FaceState(), 0);
  EXPECT_NE(d.Cmd_Can.FaceState(), 0);
}

// Real keys, handled as the dialog's modal loop handles them.
TEST_F(SettingsDialog, TabWalksTheButtonsAndTheSpinnerAndTheFocusedButtonIsSelected) {
  Marzul_P& d = Open();
  const wintest::PumpsAsModal modal(d);
  ASSERT_EQ(GetFocus(), d.Cmd_OK.hWnd()) << "the first tab stop has the focus";
  EXPECT_EQ(d.Cmd_OK.FaceState(), torvane::StateSelected);
  // Round and round, both ways: the sample, Master and the labels are no
  // stops. The focused button shows Selected, the other Normal.
  struct Step {
    WORD modifier;
    HWND next;
  };
  const HWND ok = d.Cmd_OK.hWnd();
  const HWND can = d.Cmd_Can.hWnd();
  const HWND spinner = d.VS_Den.hWnd();
  int step = 0;
  for (const Step& s : {Step{0, can}, Step{0, spinner}, Step{0, ok}, Step{0, can},
                        Step{VK_SHIFT, ok}, Step{VK_SHIFT, spinner}, Step{VK_SHIFT, can},
                        Step{VK_SHIFT, ok}, Step{VK_SHIFT, spinner}}) {
    SCOPED_TRACE(testing::Message() << "step " << ++step);
    wintest::TypeKey(VK_TAB, s.modifier);
    EXPECT_EQ(GetFocus(), s.next);
    for (const Command* button : {&d.Cmd_OK, &d.Cmd_Can}) {
      const bool focused = button->hWnd() == s.next;
      EXPECT_EQ(button->FaceState(), focused ? torvane::StateSelected : torvane::StateNormal);
      EXPECT_EQ(button->LastPicture(),
                focused ? torvane::Picture::Selected : torvane::Picture::Normal);
    }
  }
  // The spinner takes the arrow keys: down raises, up lowers.
  wintest::TypeKey(VK_DOWN);
  EXPECT_EQ(d.VS_Den.Value(), 4);
  EXPECT_EQ(DenText(), L"4");
  wintest::TypeKey(VK_UP);
  wintest::TypeKey(VK_UP);
  EXPECT_EQ(DenText(), L"2");
  EXPECT_TRUE(d.Loaded());
  EXPECT_TRUE(files_.writes.empty());
}

// --- The spinner --------------------------------------------------------------

// Another window taking the activation and giving it back leaves the focus
// on the control that had it, as in a dialog.
TEST_F(SettingsDialog, ActivatedAgainTheFocusGoesBackToTheControlThatHadIt) {
  Marzul_P& d = Open();
  wintest::PlainForm other;
  ASSERT_TRUE(other.Load());
  other.Show();
  const auto activate = [](HWND window) {
    SetForegroundWindow(window);
    wintest::PumpUntilHandled([window] { return GetForegroundWindow() == window; });
  };
  for (const HWND had : {d.Cmd_Can.hWnd(), d.VS_Den.hWnd(), d.Cmd_OK.hWnd()}) {
    SetFocus(had);
    activate(other.hWnd());
    ASSERT_EQ(GetForegroundWindow(), other.hWnd());
    EXPECT_FALSE(IsChild(d.hWnd(), GetFocus()));
    activate(d.hWnd());
    EXPECT_EQ(GetFocus(), had);
  }
}

TEST_F(SettingsDialog, DownArrowRaisesUpArrowLowersWithinOneToTen) {
  Marzul_P& d = Open();
  EXPECT_EQ(d.VS_Den.Value(), 3);
  EXPECT_EQ(DenText(), L"3");
  ClickArrow(true, 4);
  EXPECT_EQ(d.VS_Den.Value(), 7);
  EXPECT_EQ(DenText(), L"7");
  ClickArrow(false, 1);
  EXPECT_EQ(DenText(), L"6");
  ClickArrow(true, 6);
  EXPECT_EQ(DenText(), L"10");
  ClickArrow(false, 12);
  EXPECT_EQ(d.VS_Den.Value(), 1);
  EXPECT_EQ(DenText(), L"1");
}

TEST_F(SettingsDialog, StoredDensityOutsideTheRangeShowsAndSavesTheNearestLimit) {
  struct Case {
    const char* stored;
    std::int16_t value;
    const wchar_t* shown;
    const wchar_t* saved;
  };
  for (const Case c :
       {Case{" 7", 7, L"7", L" 7"}, Case{" 10", 10, L"10", L" 10"}, Case{"0", 1, L"1", L" 1"},
        Case{"-4", 1, L"1", L" 1"}, Case{"40", 10, L"10", L" 10"}, Case{"abc", 1, L"1", L" 1"}}) {
    SCOPED_TRACE(c.stored);
    StoreDensity(c.stored);
    files_.writes.clear();
    Marzul_P& d = Open();
    EXPECT_EQ(d.VS_Den.Value(), c.value);
    EXPECT_EQ(DenText(), c.shown);
    ClickAt(CentreOf(d.Cmd_OK.hWnd()));
    const auto writes = ValueWrites();
    ASSERT_EQ(writes.size(), 1U);
    EXPECT_EQ(writes[0].value, c.saved);
    EXPECT_FALSE(d.Loaded());
    TearDown();
  }
}

// --- Closing ------------------------------------------------------------------

TEST_F(SettingsDialog, OkWritesTheSpinnersValueWithALeadingBlankAndCloses) {
  Marzul_P& d = Open();
  const HWND window = d.hWnd();
  RECT outer{};
  GetWindowRect(window, &outer);
  ClickArrow(true, 4);
  ASSERT_EQ(DenText(), L"7");
  ASSERT_TRUE(ValueWrites().empty());
  ClickAt(CentreOf(d.Cmd_OK.hWnd()));
  const auto writes = ValueWrites();
  ASSERT_EQ(writes.size(), 1U);
  EXPECT_EQ(writes[0].section, L"Section");
  EXPECT_EQ(writes[0].key, wintest::DensityKeyOnThisSystem());
  EXPECT_EQ(writes[0].value, L" 7");
  EXPECT_EQ(writes[0].file, wintest::ProgramFolder() + L"\\Torvane.ini");
  // A normal install makes no per-user file.
  EXPECT_EQ(GetFileAttributesW(files_.PerUserFolder().c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(d.Loaded());
  EXPECT_TRUE(g_messages.empty());
  Marzul_B::LoadDensity();
  EXPECT_EQ(Marzul_B::Density, 7);
  // Both animations between the window and the pointer's place at load,
  // although the pointer has moved since.
  ASSERT_EQ(g_animations.size(), 2U);
  const RECT point{700, 20, 700, 20};
  EXPECT_EQ(g_animations[0].window, window);
  EXPECT_EQ(g_animations[0].kind, 3);
  EXPECT_TRUE(Same(g_animations[0].from, point));
  EXPECT_TRUE(Same(g_animations[0].to, outer));
  EXPECT_EQ(g_animations[1].kind, 3);
  EXPECT_TRUE(Same(g_animations[1].from, outer));
  EXPECT_TRUE(Same(g_animations[1].to, point));
}

TEST_F(SettingsDialog, CancelAndTheCloseBoxWriteNothing) {
  StoreDensity(" 5");
  const std::string before = wintest::ReadFileBytes(iniPath_);
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "cancel");
    files_.writes.clear();
    g_animations.clear();
    Marzul_P& d = Open();
    ClickArrow(true, 2);
    ASSERT_EQ(DenText(), L"7");
    if (closeBox) {
      SendMessageW(d.hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      ClickAt(CentreOf(d.Cmd_Can.hWnd()));
    }
    EXPECT_FALSE(d.Loaded());
    EXPECT_TRUE(files_.writes.empty());
    EXPECT_EQ(wintest::ReadFileBytes(iniPath_), before);
    ASSERT_EQ(g_animations.size(), 2U);
    EXPECT_TRUE(Same(g_animations[1].to, RECT{700, 20, 700, 20}));
    TearDown();
  }
}

// Every way out by the keys, after the spinner was set by its keys, against
// a click on OK and on Cancel: the same file, byte for byte, and the same
// closing animation.
TEST_F(SettingsDialog, TheKeysLeaveTheDialogAsTheMouseDoes) {
  enum class Out { ClickOk, ClickCancel, Space, Enter, Esc, AltF4 };
  struct Way {
    const char* name;
    Out out;
    int tabs;  // from the spinner to the control the key is pressed on
    bool saves;
  };
  const Way ways[] = {
      {"a click on OK", Out::ClickOk, 0, true},
      {"a click on Cancel", Out::ClickCancel, 0, false},
      {"Space on OK", Out::Space, 1, true},
      {"Space on Cancel", Out::Space, 2, false},
      {"Enter on OK", Out::Enter, 1, true},
      {"Enter on Cancel", Out::Enter, 2, false},
      {"Enter on the spinner", Out::Enter, 0, true},
      {"Esc on OK", Out::Esc, 1, false},
      {"Esc on Cancel", Out::Esc, 2, false},
      {"Esc on the spinner", Out::Esc, 0, false},
      {"Alt+F4", Out::AltF4, 1, false},
  };
  std::string clicked;  // the file a click on OK leaves
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    files_.writes.clear();
    g_animations.clear();
    {
      Marzul_P& d = Open();
      const wintest::PumpsAsModal modal(d);
      wintest::TypeKey(VK_TAB);
      wintest::TypeKey(VK_TAB);
      ASSERT_EQ(GetFocus(), d.VS_Den.hWnd());
      wintest::TypeKey(VK_DOWN);
      wintest::TypeKey(VK_DOWN);
      ASSERT_EQ(DenText(), L"5");
      for (int i = 0; i < way.tabs; ++i) {
        wintest::TypeKey(VK_TAB);
      }
      switch (way.out) {
        case Out::ClickOk:
          ClickAt(CentreOf(d.Cmd_OK.hWnd()));
          break;
        case Out::ClickCancel:
          ClickAt(CentreOf(d.Cmd_Can.hWnd()));
          break;
        case Out::Space:
          wintest::TypeKey(VK_SPACE);
          break;
        case Out::Enter:
          wintest::TypeKey(VK_RETURN);
          break;
        case Out::Esc:
          wintest::TypeKey(VK_ESCAPE);
          break;
        case Out::AltF4:
          wintest::TypeKey(VK_F4, VK_MENU);
          break;
      }
      wintest::Pump(3000, [&] { return !d.Loaded(); });
      EXPECT_FALSE(d.Loaded());
    }
    const auto writes = ValueWrites();
    ASSERT_EQ(writes.size(), way.saves ? 1U : 0U);
    const std::string file = wintest::ReadFileBytes(iniPath_);
    if (way.out == Out::ClickOk) {
      clicked = file;
      EXPECT_NE(clicked.find(std::string(torvane::kDensityKey) + "="), std::string::npos);
    }
    if (way.saves) {
      EXPECT_EQ(writes[0].value, L" 5");
      EXPECT_EQ(file, clicked);
    } else {
      EXPECT_EQ(GetFileAttributesW(iniPath_.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    ASSERT_EQ(g_animations.size(), 2U);
    EXPECT_TRUE(Same(g_animations[1].to, RECT{700, 20, 700, 20}));
    TearDown();
    DeleteFileW(iniPath_.c_str());
  }
}

// Space held on OK keeps it Pressed while the pointer comes over it and
// goes (the state follows the pointer), and its release clicks wherever the
// pointer is: OK saves.
TEST_F(SettingsDialog, SpaceHeldShowsPressedWhereverThePointerGoesAndItsReleaseClicks) {
  Marzul_P& d = Open();
  const wintest::PumpsAsModal modal(d);
  ASSERT_EQ(GetFocus(), d.Cmd_OK.hWnd());
  wintest::Key(VK_SPACE, true);
  EXPECT_EQ(d.Cmd_OK.LastPicture(), torvane::Picture::Pressed);
  EXPECT_TRUE(d.Cmd_OK.SpaceHeld());
  MoveMouse(CentreOf(d.Cmd_OK.hWnd()));
  EXPECT_EQ(d.Cmd_OK.FaceState(), torvane::StateHighLightSelect);
  EXPECT_EQ(d.Cmd_OK.LastPicture(), torvane::Picture::Pressed);
  MoveMouse(ScreenPoint(d.hWnd(), 60, 340));
  // The button's pointer watch tells it the pointer left.
  wintest::Pump(10000, [&] { return d.Cmd_OK.FaceState() == torvane::StateSelected; });
  EXPECT_EQ(d.Cmd_OK.FaceState(), torvane::StateSelected);
  EXPECT_EQ(d.Cmd_OK.LastPicture(), torvane::Picture::Pressed);
  EXPECT_TRUE(d.Loaded());
  EXPECT_TRUE(ValueWrites().empty());
  wintest::Key(VK_SPACE, false);
  wintest::Pump(3000, [&] { return !d.Loaded(); });
  EXPECT_FALSE(d.Loaded());
  const auto writes = ValueWrites();
  ASSERT_EQ(writes.size(), 1U);
  EXPECT_EQ(writes[0].value, L" 3");
}

// What the system may refuse the dialog: its pictures (every image, or
// every memory DC they need), its timer, the display's power notifications.
// It opens all the same, Cancel ends it writing nothing and OK saves the
// value shown, once.
TEST_F(SettingsDialog, WhatTheSystemRefusesKeepsCancelAndOkWorking) {
  struct Case {
    const char* name = nullptr;
    wintest::Refusals refuse;
    bool refusePower = false;
  };
  const Case cases[] = {
      {"no image", {.ImagePixels = 1}},
      {"no memory DC", {.MemoryDcs = true}},
      {"no timer", {.Timers = true}},
      {"no power notification", {}, true},
  };
  for (const auto& c : cases) {
    for (const bool ok : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (ok ? ", OK" : ", Cancel"));
      files_.writes.clear();
      wintest::RecordPowerNotifications(g_power);
      g_power.Refuse = c.refusePower;
      wintest::Refusals refusals = c.refuse;
      wintest::RefuseImagesAndTimers(refusals);
      Marzul_P& d = Open();
      EXPECT_TRUE(IsWindowVisible(d.hWnd()));
      EXPECT_EQ(DenText(), L"3");
      const UINT_PTR answerer = SetTimer(nullptr, 0, 100, LookForMessageBox);
      ClickAt(CentreOf((ok ? d.Cmd_OK : d.Cmd_Can).hWnd()));
      wintest::Pump(10000, [&] { return !d.Loaded(); });
      KillTimer(nullptr, answerer);
      EXPECT_FALSE(d.Loaded());
      const auto writes = ValueWrites();
      ASSERT_EQ(writes.size(), ok ? 1U : 0U);
      if (ok) {
        EXPECT_EQ(writes[0].value, L" 3");
      }
      EXPECT_TRUE(g_messages.empty());
      EXPECT_EQ(g_power.Unregistered.size(), c.refusePower ? 0U : 1U);
      TearDown();
      DeleteFileW(iniPath_.c_str());
    }
  }
}

TEST_F(SettingsDialog, WithoutASettingsFileTheSpinnerShowsThreeAndOkWritesThree) {
  Marzul_P& d = Open();
  EXPECT_EQ(DenText(), L"3");
  ClickAt(CentreOf(d.Cmd_OK.hWnd()));
  const auto writes = ValueWrites();
  ASSERT_EQ(writes.size(), 1U);
  EXPECT_EQ(writes[0].value, L" 3");
  EXPECT_NE(wintest::ReadFileBytes(iniPath_).find(std::string(torvane::kDensityKey) + "="),
            std::string::npos);
}

TEST_F(SettingsDialog, APressDraggedOffOkAndReleasedOutsideDoesNotSave) {
  Marzul_P& d = Open();
  MoveMouse(CentreOf(d.Cmd_OK.hWnd()));
  EXPECT_EQ(d.Cmd_OK.LastPicture(), torvane::Picture::HighLightSelect);
  LeftButton(true);
  EXPECT_EQ(d.Cmd_OK.LastPicture(), torvane::Picture::Pressed);
  MoveMouse(ScreenPoint(d.hWnd(), 60, 340));
  // The button's pointer watch tells it the pointer left.
  wintest::Pump(10000, [&] { return d.Cmd_OK.LastPicture() != torvane::Picture::Pressed; });
  LeftButton(false);
  // An observation window: a release taken for a click would close the
  // dialog and save within it.
  wintest::Pump(300);
  EXPECT_TRUE(d.Loaded());
  EXPECT_TRUE(files_.writes.empty());
  // Hovering the other button shows its highlight.
  MoveMouse(CentreOf(d.Cmd_Can.hWnd()));
  EXPECT_EQ(d.Cmd_Can.LastPicture(), torvane::Picture::HighLight);
}

// The program's folder refuses the file: here a folder that does not exist
// (tests run with every right on the disk), a write the system refuses, and a
// file another program holds open. The user's application data folder then
// takes it; where that refuses as well (named inside a folder that does not
// exist), the message says so and nothing is written anywhere.
TEST_F(SettingsDialog, WhereTheProgramsFolderRefusesTheFileTheUsersFolderTakesIt) {
  enum class Cause { MissingFolder, WriteRefused, FileLocked };
  struct Case {
    const char* name;
    Cause cause;
  };
  const std::wstring missing = folder_.Path() + L"\\missing";
  const std::wstring appData = files_.appData;
  for (const bool usersFolderRefuses : {false, true}) {
    for (const Case c :
         {Case{"folder missing", Cause::MissingFolder}, Case{"write refused", Cause::WriteRefused},
          Case{"file locked by another program", Cause::FileLocked}}) {
      SCOPED_TRACE(std::string(c.name) + (usersFolderRefuses ? ", the user's folder too" : ""));
      g_messages.clear();
      files_.programFolder = folder_.Path() + L"\\program";
      files_.appData = usersFolderRefuses ? missing + L"\\AppData" : appData;
      DeleteFileW((appData + L"\\Torvane\\Torvane.ini").c_str());
      RemoveDirectoryW((appData + L"\\Torvane").c_str());
      StoreDensity(" 5");
      const std::string before = wintest::ReadFileBytes(iniPath_);
      files_.refuseWrites = c.cause == Cause::WriteRefused;
      Marzul_P& d = Open();
      if (c.cause == Cause::MissingFolder) {
        files_.programFolder = missing;
      }
      // Another program holds the file open and shares it with nobody.
      HANDLE lock = c.cause == Cause::FileLocked
                        ? CreateFileW(iniPath_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr)
                        : INVALID_HANDLE_VALUE;
      if (c.cause == Cause::FileLocked) {
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
      }
      ClickArrow(true, 2);
      const UINT_PTR timer = SetTimer(nullptr, 0, 100, LookForMessageBox);
      ClickAt(CentreOf(d.Cmd_OK.hWnd()));
      wintest::Pump(500, [&] { return !d.Loaded(); });
      KillTimer(nullptr, timer);
      if (lock != INVALID_HANDLE_VALUE) {
        CloseHandle(lock);
      }
      files_.refuseWrites = false;
      files_.programFolder = folder_.Path() + L"\\program";
      EXPECT_FALSE(d.Loaded());
      EXPECT_EQ(wintest::ReadFileBytes(iniPath_), before);
      EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
      if (usersFolderRefuses) {
        ASSERT_EQ(g_messages.size(), 1U);
        EXPECT_EQ(g_messages[0].Title, L"Torvane");
        EXPECT_EQ(g_messages[0].Text, L"設定を保存できませんでした。");
        EXPECT_EQ(GetFileAttributesW((appData + L"\\Torvane").c_str()), INVALID_FILE_ATTRIBUTES);
      } else {
        EXPECT_TRUE(g_messages.empty());
        EXPECT_EQ(ValueWrites().back().file, appData + L"\\Torvane\\Torvane.ini");
        EXPECT_NE(wintest::ReadFileBytes(appData + L"\\Torvane\\Torvane.ini"), "");
        Marzul_B::LoadDensity();
        EXPECT_EQ(Marzul_B::Density, 7);
      }
      TearDown();
    }
  }
}

// A per-user file and one beside the program that disagree: the dialog shows
// and saves the per-user one, and leaves the other alone.
TEST_F(SettingsDialog, APerUserFileIsShownAndSavedBeforeTheOneBesideTheProgram) {
  StoreDensity(" 8");
  const std::string beside = wintest::ReadFileBytes(iniPath_);
  ASSERT_TRUE(CreateDirectoryW(files_.PerUserFolder().c_str(), nullptr));
  StoreDensity(" 2", files_.PerUserIni());
  Marzul_P& d = Open();
  EXPECT_EQ(DenText(), L"2");
  ClickArrow(true, 1);
  ClickAt(CentreOf(d.Cmd_OK.hWnd()));
  const auto writes = ValueWrites();
  ASSERT_EQ(writes.size(), 1U);
  EXPECT_EQ(writes[0].file, files_.PerUserIni());
  EXPECT_EQ(writes[0].value, L" 3");
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(wintest::ReadFileBytes(iniPath_), beside);
  Marzul_B::LoadDensity();
  EXPECT_EQ(Marzul_B::Density, 3);
}

// The point is 16-bit: a coordinate that does not fit keeps the old one; an
// unreadable pointer gives the screen's corner.
TEST_F(SettingsDialog, AnimationPointFromThePointerAtLoad) {
  struct Case {
    bool fails;
    POINT pointer;
    RECT point;
  };
  for (const Case c :
       {Case{true, {700, 20}, {0, 0, 0, 0}}, Case{false, {40000, 20}, {55, 20, 55, 20}},
        Case{false, {-5, -40000}, {-5, 66, -5, 66}}}) {
    SCOPED_TRACE(c.pointer.x);
    g_animations.clear();
    g_cursorFails = c.fails;
    g_cursor = c.pointer;
    Marzul_B::AnimPointX = 55;
    Marzul_B::AnimPointY = 66;
    Marzul_P& d = Open();
    SendMessageW(d.hWnd(), WM_CLOSE, 0, 0);
    ASSERT_EQ(g_animations.size(), 2U);
    EXPECT_TRUE(Same(g_animations[0].from, c.point));
    EXPECT_TRUE(Same(g_animations[1].to, c.point));
    TearDown();
  }
}

// --- The address ----------------------------------------------------------------

TEST_F(SettingsDialog, TheAddressOpensWithTheShellUnderTheHourglass) {
  Marzul_P& d = Open();
  const RECT r = d.lbl_URL.PixelRect();
  const POINT over = ScreenPoint(d.hWnd(), r.left + 10, (r.top + r.bottom) / 2);
  MoveMouse(over);
  EXPECT_EQ(GetCursor(), d.lbl_URL.MouseIcon());
  ClickAt(over);
  ASSERT_EQ(g_shell.size(), 1U);
  EXPECT_EQ(g_shell[0].window, d.hWnd());
  EXPECT_EQ(g_shell[0].operation, L"open");
  EXPECT_EQ(g_shell[0].file, kMakerAddress);
  EXPECT_EQ(std::wstring(kMakerAddress).rfind(L"https://", 0), 0U);
  EXPECT_EQ(g_shell[0].parameters, L"");
  EXPECT_EQ(g_shell[0].directory, L"");
  EXPECT_EQ(g_shell[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(g_shell[0].pointer, 11);
  EXPECT_EQ(rt::Screen::MousePointer(), 0);
  EXPECT_TRUE(d.Loaded());
}

// --- The live sample -------------------------------------------------------------

class SampleCheck {
 public:
  explicit SampleCheck(const Marzul_P& d) : d_(d) {}
  // Display(x, y) shows Master(x - dx, y - dy) wherever that lies inside
  // Master; elsewhere the first frame.
  ::testing::AssertionResult ShiftedBy(int dx, int dy) const {
    for (int y = 0; y < 240; y += 7) {
      for (int x = 0; x < 320; x += 7) {
        const int sx = x - dx;
        const int sy = y - dy;
        const bool inside = sx >= 0 && sx < 320 && sy >= 0 && sy < 240;
        const COLORREF want =
            inside ? d_.Master.Image().PixelAt(sx, sy) : d_.Display.Picture().PixelAt(x, y);
        if (d_.Display.Image().PixelAt(x, y) != want) {
          return ::testing::AssertionFailure() << "at " << x << "," << y;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Waits for the sample's timer to draw a frame after this call.
  bool NextFrame() const { return wintest::NextFrame(d_.Display); }

 private:
  const Marzul_P& d_;
};

TEST_F(SettingsDialog, SampleStartsUnshiftedAndFollowsTheMouse) {
  Marzul_P& d = Open();
  const SampleCheck sample(d);
  // The picture is no flat colour, so a shift would show.
  EXPECT_NE(d.Master.Image().PixelAt(10, 10), d.Master.Image().PixelAt(300, 200));
  EXPECT_EQ(d.SampleX(), 160);
  EXPECT_EQ(d.SampleY(), 120);
  EXPECT_EQ(Marzul_B::ZoomPercent, 100);
  ASSERT_TRUE(sample.NextFrame());
  EXPECT_TRUE(sample.ShiftedBy(0, 0));

  // On the box's top-left pixel the top-left quarter fills the bottom-right.
  MoveMouse(ScreenPoint(d.Display.hWnd(), 0, 0));
  EXPECT_EQ(d.SampleX(), 0);
  EXPECT_EQ(d.SampleY(), 0);
  ASSERT_TRUE(sample.NextFrame());
  EXPECT_TRUE(sample.ShiftedBy(160, 120));
  EXPECT_EQ(d.Display.Image().PixelAt(160, 120), d.Master.Image().PixelAt(0, 0));
  EXPECT_EQ(d.Display.Image().PixelAt(319, 239), d.Master.Image().PixelAt(159, 119));

  // Leaving the box with no button held keeps the last point.
  MoveMouse(ScreenPoint(d.Display.hWnd(), 200, 100));
  MoveMouse(ScreenPoint(d.hWnd(), 200, 340));
  EXPECT_EQ(d.SampleX(), 200);
  EXPECT_EQ(d.SampleY(), 100);
  ASSERT_TRUE(sample.NextFrame());
  EXPECT_TRUE(sample.ShiftedBy(-40, 20));
  // What the box shows is on the screen too, once the repaint is handled.
  const POINT spot = ScreenPoint(d.Display.hWnd(), 10, 10);
  const auto shown = [&] { return ScreenPixel(spot) == d.Display.Image().PixelAt(10, 10); };
  wintest::Pump(10000, shown);
  EXPECT_TRUE(shown());
}

TEST_F(SettingsDialog, ADragOutOfTheSampleKeepsFollowingTheMouse) {
  Marzul_P& d = Open();
  MoveMouse(ScreenPoint(d.Display.hWnd(), 100, 100));
  LeftButton(true);
  MoveMouse(ScreenPoint(d.Display.hWnd(), -20, 300));
  EXPECT_EQ(d.SampleX(), -20);
  EXPECT_EQ(d.SampleY(), 300);
  LeftButton(false);
  MoveMouse(ScreenPoint(d.Display.hWnd(), -30, 310));
  EXPECT_EQ(d.SampleX(), -20);
  // Rounded half to even.
  rt::MouseArgs args;
  for (const auto& [x, want] : {std::pair{2.5F, 2}, {3.5F, 4}, {-0.5F, 0}}) {
    args.X = x;
    args.Y = x;
    d.Display_MouseMove(args);
    EXPECT_EQ(d.SampleX(), want);
    EXPECT_EQ(d.SampleY(), want);
  }
}

TEST_F(SettingsDialog, TheSpinnerChangesNothingInTheSample) {
  Marzul_P& d = Open();
  MoveMouse(ScreenPoint(d.Display.hWnd(), 250, 40));
  const SampleCheck sample(d);
  ASSERT_TRUE(sample.NextFrame());
  ASSERT_TRUE(sample.ShiftedBy(-90, 80));
  const std::int16_t density = Marzul_B::Density;
  ClickArrow(true, 5);
  ASSERT_EQ(DenText(), L"8");
  ASSERT_TRUE(sample.NextFrame());
  EXPECT_TRUE(sample.ShiftedBy(-90, 80));
  EXPECT_EQ(Marzul_B::Density, density);
}

using wintest::kConsoleDisplayState;
using wintest::kPowerRegistration;
using wintest::SendDisplayState;

// The system tells the display's present state at the registration: where
// it is off as the dialog opens, the sample waits for it to come on.
TEST_F(SettingsDialog, OpenedWhileTheDisplayIsOffTheSampleWaitsForIt) {
  g_power.StateAtRegistration = 0;
  Marzul_P& d = Open();
  EXPECT_FALSE(d.Timer1.Enabled());
  SendDisplayState(d.hWnd(), 1);
  EXPECT_TRUE(d.Timer1.Enabled());
  EXPECT_TRUE(SampleCheck(d).NextFrame());
}

TEST_F(SettingsDialog, TheSampleStopsWhileTheDisplayIsOffAndGoesOnFromWhereItWas) {
  Marzul_P& d = Open();
  ASSERT_EQ(g_power.Registered, std::vector<HANDLE>{d.hWnd()});
  EXPECT_TRUE(IsEqualGUID(g_power.Settings.at(0), kConsoleDisplayState));
  EXPECT_EQ(g_power.Flags.at(0), static_cast<DWORD>(DEVICE_NOTIFY_WINDOW_HANDLE));
  MoveMouse(ScreenPoint(d.Display.hWnd(), 250, 40));
  const SampleCheck sample(d);
  ASSERT_TRUE(sample.NextFrame());
  ASSERT_TRUE(sample.ShiftedBy(-90, 80));

  // Off: the point still follows the mouse, but no frame is drawn for it.
  SendDisplayState(d.hWnd(), 0);
  const wintest::Pixels frozen = wintest::OfImage(d.Display.Image());
  MoveMouse(ScreenPoint(d.Display.hWnd(), 100, 100));
  ASSERT_EQ(d.SampleX(), 100);
  wintest::Pump(300);  // an observation window: the ticks a running timer would make
  EXPECT_FALSE(d.Timer1.Enabled());
  EXPECT_EQ(wintest::OfImage(d.Display.Image()).Data, frozen.Data);

  // Dimmed still shows the pictures, so they move; off stops them again.
  SendDisplayState(d.hWnd(), 2);
  EXPECT_TRUE(sample.NextFrame());
  EXPECT_TRUE(sample.ShiftedBy(60, 20));
  SendDisplayState(d.hWnd(), 0);
  MoveMouse(ScreenPoint(d.Display.hWnd(), 250, 40));
  wintest::Pump(200);  // an observation window, as above
  EXPECT_TRUE(sample.ShiftedBy(60, 20));

  // On: the next frame is the one for the point as it is now.
  SendDisplayState(d.hWnd(), 1);
  EXPECT_TRUE(d.Timer1.Enabled());
  EXPECT_TRUE(sample.NextFrame());
  EXPECT_TRUE(sample.ShiftedBy(-90, 80));

  // The registration is released once, at unload, and not again when the
  // form goes.
  EXPECT_TRUE(g_power.Unregistered.empty());
  d.Unload();
  EXPECT_EQ(g_power.Unregistered, std::vector<HPOWERNOTIFY>{kPowerRegistration});
  dialog_.reset();
  EXPECT_EQ(g_power.Unregistered, std::vector<HPOWERNOTIFY>{kPowerRegistration});
  EXPECT_EQ(g_power.Registered.size(), 1U);
}

}  // namespace
