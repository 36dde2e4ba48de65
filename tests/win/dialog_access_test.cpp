// The settings dialog as assistive technology reads it (through the system's
// oleacc, as a screen reader does), as it looks while high contrast is on,
// and the work its buttons do to show their faces.
// scales: 96 144
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resources/resource_ids.h"
#include "runtime/app_screen.h"
#include "runtime/system_api.h"
#include "runtime/window_dpi.h"
#include "settings/marzul_p.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

using wintest::ClientOnScreen;
using wintest::Pixels;

// --- Reading the accessible objects --------------------------------------

struct ComPtr {
  IAccessible* p = nullptr;
  ComPtr() = default;
  explicit ComPtr(IAccessible* a) : p(a) {}
  ~ComPtr() {
    if (p != nullptr) p->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  IAccessible* operator->() const { return p; }
};

VARIANT Self() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = CHILDID_SELF;
  return v;
}

VARIANT Child(LONG id) {
  VARIANT v = Self();
  v.lVal = id;
  return v;
}

std::unique_ptr<ComPtr> ObjectOf(HWND window) {
  IAccessible* object = nullptr;
  const HRESULT hr =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object));
  EXPECT_EQ(hr, S_OK);
  return std::make_unique<ComPtr>(object);
}

std::wstring Take(BSTR text) {
  std::wstring s = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"<none>";
  SysFreeString(text);
  return s;
}

// What a screen reader reads of one object or a windowless child.
struct Read {
  LONG Role = -1;
  std::wstring Name, Value, Action;
  LONG State = -1;
};

Read ReadOf(IAccessible* object, const VARIANT& child) {
  Read r;
  VARIANT v;
  VariantInit(&v);
  if (SUCCEEDED(object->get_accRole(child, &v)) && v.vt == VT_I4) r.Role = v.lVal;
  VariantInit(&v);
  if (SUCCEEDED(object->get_accState(child, &v)) && v.vt == VT_I4) r.State = v.lVal;
  BSTR text = nullptr;
  r.Name = SUCCEEDED(object->get_accName(child, &text)) ? Take(text) : L"<fails>";
  text = nullptr;
  r.Value = SUCCEEDED(object->get_accValue(child, &text)) ? Take(text) : L"<fails>";
  text = nullptr;
  r.Action = SUCCEEDED(object->get_accDefaultAction(child, &text)) ? Take(text) : L"<fails>";
  return r;
}

Read ReadOf(HWND window) { return ReadOf(ObjectOf(window)->p, Self()); }

// The states the button decides; the system adds others (off screen, ...).
constexpr LONG kButtonStates = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED |
                               STATE_SYSTEM_HOTTRACKED | STATE_SYSTEM_PRESSED |
                               STATE_SYSTEM_UNAVAILABLE;

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

void Print(const char* what, const Read& r) {
  std::printf("  %-10s role %ld, name \"%s\", state 0x%lx, value \"%s\", action \"%s\"\n", what,
              r.Role, Utf8(r.Name).c_str(), r.State, Utf8(r.Value).c_str(), Utf8(r.Action).c_str());
}

// --- The events assistive technology hears --------------------------------

struct Heard {
  DWORD event;
  HWND window;
};
std::vector<Heard> g_heard;

void CALLBACK Listen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                     DWORD) {
  if (object == OBJID_CLIENT && child == CHILDID_SELF) g_heard.push_back({event, window});
}

bool HeardEvent(DWORD event, HWND window) {
  return std::ranges::any_of(
      g_heard, [&](const Heard& h) { return h.event == event && h.window == window; });
}

// --- High contrast through the system seam --------------------------------

bool g_highContrast = false;

BOOL WINAPI ContrastSetting(UINT action, UINT parameter, PVOID value, UINT flags) {
  if (action == SPI_GETHIGHCONTRAST) {
    auto* setting = static_cast<HIGHCONTRASTW*>(value);
    setting->dwFlags = g_highContrast ? HCF_HIGHCONTRASTON : 0;
    return TRUE;
  }
  return rt::RealSystem().SystemParametersInfoW(action, parameter, value, flags);
}

// A high-contrast palette unlike any colour of the designed dialog, so each
// check tells the system's colour from the design's.
constexpr int kPaletteIndices[] = {COLOR_WINDOW,   COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                   COLOR_BTNTEXT,  COLOR_HIGHLIGHT,  COLOR_HIGHLIGHTTEXT,
                                   COLOR_GRAYTEXT, COLOR_HOTLIGHT};
constexpr COLORREF kPalette[] = {RGB(0, 0, 0),     RGB(255, 255, 0),  RGB(0, 0, 96),
                                 RGB(0, 255, 0),   RGB(0, 255, 255),  RGB(128, 0, 128),
                                 RGB(160, 160, 0), RGB(255, 128, 255)};

std::uint32_t Sys(int index) { return wintest::Rgb(GetSysColor(index)); }

int Count(const Pixels& p, const RECT& in, std::uint32_t colour) {
  int n = 0;
  for (int y = in.top; y < in.bottom; ++y) {
    for (int x = in.left; x < in.right; ++x) n += p.At(x, y) == colour ? 1 : 0;
  }
  return n;
}

int Mismatches(const Pixels& a, const Pixels& b) {
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.Data.size(); ++i) n += a.Data[i] != b.Data[i] ? 1 : 0;
  return n;
}

BOOL WINAPI NoAnimation(HWND, int, const RECT*, const RECT*) { return TRUE; }

POINT CentreOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  POINT p{r.right / 2, r.bottom / 2};
  ClientToScreen(window, &p);
  return p;
}

// The window's picture on the screen once its paints have reached it: the
// queue is idle and two grabs a few frames apart agree.
Pixels SettledOnScreen(HWND window) {
  Pixels last = ClientOnScreen(window);
  for (int i = 0; i < 100; ++i) {
    wintest::PumpUntilIdle();
    wintest::Pump(30);
    Pixels now = ClientOnScreen(window);
    if (Mismatches(now, last) == 0) break;
    last = std::move(now);
  }
  return last;
}

// --- The fixture ------------------------------------------------------------

class DialogAccess : public testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }

  void SetUp() override {
    files_.programFolder = folder_.Path();
    wintest::RedirectSettingsFiles(files_);
    rt::System().DrawAnimatedRects = NoAnimation;
    rt::System().SystemParametersInfoW = ContrastSetting;
    wintest::RecordPowerNotifications(power_);
    g_highContrast = false;
    g_heard.clear();
    hook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, Listen,
                            GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    wintest::MoveMouse(POINT{1000, 750});
  }

  void TearDown() override {
    UnhookWinEvent(hook_);
    dialog_.reset();
    wintest::PumpUntilIdle();
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }

  Marzul_P& Open() {
    Marzul_B::LoadDensity();
    dialog_ = std::make_unique<Marzul_P>(Marzul_B::ForDialog());
    EXPECT_TRUE(dialog_->Load());
    wintest::ShowInFront(*dialog_);
    return *dialog_;
  }

  // Waits (with a deadline) until `what` reads as wanted.
  static LONG StatesOnceThey(HWND window, LONG want) {
    LONG states = -1;
    wintest::Pump(3000, [&] {
      states = ReadOf(window).State & kButtonStates;
      return states == want;
    });
    return states;
  }

  bool Closed() const { return !dialog_->Loaded(); }

  wintest::SystemRestorer restorer_;
  wintest::TempFolder folder_;
  wintest::SettingsFiles files_;
  wintest::PowerCalls power_;
  HWINEVENTHOOK hook_ = nullptr;
  std::unique_ptr<Marzul_P> dialog_;
};

// --- What a screen reader reads ---------------------------------------------

TEST_F(DialogAccess, NamesRolesStatesAndValuesOfTheDialog) {
  Marzul_P& d = Open();
  SetFocus(d.VS_Den.hWnd());
  wintest::PumpUntilIdle();
  std::printf("Accessible tree at %d DPI:\n", rt::Screen::Dpi());

  struct Expected {
    const char* what;
    HWND window;
    LONG role;
    const wchar_t* name;
  };
  for (const Expected& e :
       {Expected{"Cmd_OK", d.Cmd_OK.hWnd(), ROLE_SYSTEM_PUSHBUTTON, L"設定"},
        Expected{"Cmd_Can", d.Cmd_Can.hWnd(), ROLE_SYSTEM_PUSHBUTTON, L"ｷｬﾝｾﾙ"}}) {
    const Read r = ReadOf(e.window);
    Print(e.what, r);
    EXPECT_EQ(r.Role, e.role) << e.what;
    EXPECT_EQ(r.Name, e.name) << e.what;
    EXPECT_EQ(r.State & kButtonStates, STATE_SYSTEM_FOCUSABLE) << e.what;
    EXPECT_EQ(r.Action, L"押す") << e.what;
  }

  // The sample is a picture with a name; Master, never seen, says so. Neither
  // takes the focus.
  const Read sample = ReadOf(d.Display.hWnd());
  Print("Display", sample);
  EXPECT_EQ(sample.Role, ROLE_SYSTEM_GRAPHIC);
  EXPECT_EQ(sample.Name, L"見本");
  EXPECT_EQ(sample.State & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE), 0);
  const Read master = ReadOf(d.Master.hWnd());
  Print("Master", master);
  EXPECT_NE(master.State & STATE_SYSTEM_INVISIBLE, 0);
  EXPECT_EQ(master.State & STATE_SYSTEM_FOCUSABLE, 0);

  Read spinner = ReadOf(d.VS_Den.hWnd());
  Print("VS_Den", spinner);
  EXPECT_EQ(spinner.Role, ROLE_SYSTEM_SPINBUTTON);
  EXPECT_EQ(spinner.Name, L"次元密度");
  EXPECT_EQ(spinner.Value, L"3");
  EXPECT_NE(spinner.State & STATE_SYSTEM_FOCUSED, 0);
  d.VS_Den.SetValue(7);
  wintest::Pump(3000, [&] { return HeardEvent(EVENT_OBJECT_VALUECHANGE, d.VS_Den.hWnd()); });
  EXPECT_EQ(ReadOf(d.VS_Den.hWnd()).Value, L"7");
  EXPECT_TRUE(HeardEvent(EVENT_OBJECT_VALUECHANGE, d.VS_Den.hWnd()));

  // The labels are the dialog's windowless children, after its windows.
  auto dialog = ObjectOf(d.hWnd());
  Print("dialog", ReadOf(dialog->p, Self()));
  LONG count = 0;
  ASSERT_EQ(dialog->p->get_accChildCount(&count), S_OK);
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  LONG got = 0;
  ASSERT_TRUE(SUCCEEDED(AccessibleChildren(dialog->p, 0, count, children.data(), &got)));
  std::vector<std::wstring> texts;
  int windows = 0;
  for (LONG i = 0; i < got; ++i) {
    VARIANT& c = children[static_cast<std::size_t>(i)];
    if (c.vt == VT_DISPATCH) {
      ++windows;
    } else if (c.vt == VT_I4) {
      const Read r = ReadOf(dialog->p, Child(c.lVal));
      Print("label", r);
      EXPECT_EQ(r.Role, ROLE_SYSTEM_STATICTEXT);
      EXPECT_NE(r.State & STATE_SYSTEM_READONLY, 0);
      texts.push_back(r.Name);
    }
    VariantClear(&c);
  }
  EXPECT_EQ(windows, 5) << "Display, Master, the two buttons and the spinner";
  EXPECT_EQ(texts, (std::vector<std::wstring>{kMakerAddress, L"次元密度", L"7", L"↓high"}));
}

// Where a screen reader highlights each label (its rectangle on the screen,
// around the label's own text), and which child the pointer is over, for
// every child: a point in a label names that label, a point in a shown child
// window names that window, a point on the bare form names the form.
TEST_F(DialogAccess, EachChildIsWhereItShowsAndFoundThere) {
  Marzul_P& d = Open();
  auto dialog = ObjectOf(d.hWnd());
  LONG count = 0;
  ASSERT_EQ(dialog->p->get_accChildCount(&count), S_OK);
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  LONG got = 0;
  ASSERT_TRUE(SUCCEEDED(AccessibleChildren(dialog->p, 0, count, children.data(), &got)));
  const Pixels shown = SettledOnScreen(d.hWnd());
  POINT origin{0, 0};
  ClientToScreen(d.hWnd(), &origin);
  RECT onScreen{};
  GetClientRect(d.hWnd(), &onScreen);
  OffsetRect(&onScreen, origin.x, origin.y);
  const std::map<std::wstring, const rt::Label*> labels = {{kMakerAddress, &d.lbl_URL},
                                                           {L"次元密度", &d.lbl.at(0)},
                                                           {L"3", &d.lbl_Den},
                                                           {L"↓high", &d.lbl.at(1)}};

  // What the pointer at a point of the screen is over, as a window or a
  // child number.
  struct Hit {
    HWND window = nullptr;
    LONG child = -1;
  };
  const auto hitAt = [&](POINT p) {
    Hit hit;
    VARIANT v;
    VariantInit(&v);
    if (dialog->p->accHitTest(p.x, p.y, &v) != S_OK) return hit;
    if (v.vt == VT_DISPATCH && v.pdispVal != nullptr) {
      IAccessible* object = nullptr;
      if (SUCCEEDED(v.pdispVal->QueryInterface(__uuidof(IAccessible),
                                               reinterpret_cast<void**>(&object)))) {
        WindowFromAccessibleObject(object, &hit.window);
        object->Release();
      }
    } else if (v.vt == VT_I4) {
      hit.child = v.lVal;
    }
    VariantClear(&v);
    return hit;
  };

  int labelsSeen = 0;
  int windowsHit = 0;
  for (LONG i = 0; i < got; ++i) {
    VARIANT& c = children[static_cast<std::size_t>(i)];
    if (c.vt == VT_I4) {
      const Read r = ReadOf(dialog->p, Child(c.lVal));
      SCOPED_TRACE(Utf8(r.Name));
      ASSERT_TRUE(labels.contains(r.Name));
      const RECT place = labels.at(r.Name)->PixelRect();
      LONG left = 0;
      LONG top = 0;
      LONG width = 0;
      LONG height = 0;
      ASSERT_EQ(dialog->p->accLocation(&left, &top, &width, &height, Child(c.lVal)), S_OK);
      std::printf("  label \"%s\" at %ld,%ld %ldx%ld on the screen\n", Utf8(r.Name).c_str(), left,
                  top, width, height);
      EXPECT_EQ(left, origin.x + place.left);
      EXPECT_EQ(top, origin.y + place.top);
      EXPECT_EQ(width, place.right - place.left);
      EXPECT_EQ(height, place.bottom - place.top);
      // The label's text is drawn inside that rectangle.
      const RECT located{left - origin.x, top - origin.y, left - origin.x + width,
                         top - origin.y + height};
      const RECT picture{0, 0, shown.Width, shown.Height};
      RECT inClient{};
      IntersectRect(&inClient, &located, &picture);
      EXPECT_GT(Count(shown, inClient, 0xFFFFFF), 5) << "white text inside the rectangle";
      const Hit hit = hitAt(POINT{left + width / 2, top + height / 2});
      EXPECT_EQ(hit.child, c.lVal);
      ++labelsSeen;
    } else if (c.vt == VT_DISPATCH) {
      HWND window = nullptr;
      IAccessible* object = nullptr;
      if (SUCCEEDED(c.pdispVal->QueryInterface(__uuidof(IAccessible),
                                               reinterpret_cast<void**>(&object)))) {
        WindowFromAccessibleObject(object, &window);
        object->Release();
      }
      // Master, the hidden source of the sample, lies outside the client
      // area: no pointer is over it.
      RECT r{};
      GetWindowRect(window, &r);
      const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      if (window != nullptr && PtInRect(&onScreen, centre) != FALSE) {
        EXPECT_EQ(hitAt(centre).window, window) << "the window at its centre";
        ++windowsHit;
      }
    }
    VariantClear(&c);
  }
  EXPECT_EQ(labelsSeen, 4);
  EXPECT_EQ(windowsHit, 4) << "the sample, the two buttons and the spinner";
  // The form between its children: the form itself.
  const Hit bare = hitAt(POINT{origin.x + 2, origin.y + 2});
  EXPECT_EQ(bare.child, CHILDID_SELF);
}

// A state change is announced once: the pointer moving on within a button
// that is already hot changes nothing a screen reader should hear again.
TEST_F(DialogAccess, OnlyAChangeOfStateIsAnnounced) {
  Marzul_P& d = Open();
  const HWND can = d.Cmd_Can.hWnd();
  const POINT centre = CentreOf(can);
  wintest::MoveMouse(centre);
  EXPECT_EQ(StatesOnceThey(can, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_HOTTRACKED),
            STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_HOTTRACKED);
  wintest::PumpUntilIdle(200);
  g_heard.clear();
  for (const int dx : {2, 4, -2, -4}) {
    wintest::MoveMouse(POINT{centre.x + dx, centre.y + 1});
    wintest::PumpUntilIdle(50);
  }
  EXPECT_FALSE(HeardEvent(EVENT_OBJECT_STATECHANGE, can));
  EXPECT_EQ(ReadOf(can).State & kButtonStates, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_HOTTRACKED);
}

// What the objects leave to the system: any object but the client area
// (the system answers those), a child beyond the last (none), and the
// standard object's own states of a button (hidden, say).
TEST_F(DialogAccess, WhatIsNotTheirsIsLeftToTheSystem) {
  Marzul_P& d = Open();
  for (const HWND window : {d.hWnd(), d.Cmd_OK.hWnd()}) {
    for (const LONG object : {OBJID_WINDOW, OBJID_CARET, OBJID_VSCROLL, OBJID_CURSOR}) {
      EXPECT_EQ(SendMessageW(window, WM_GETOBJECT, 0, object), 0) << "object " << object;
    }
  }
  auto dialog = ObjectOf(d.hWnd());
  LONG count = 0;
  ASSERT_EQ(dialog->p->get_accChildCount(&count), S_OK);
  IDispatch* none = nullptr;
  EXPECT_EQ(dialog->p->get_accChild(Child(count + 1), &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  BSTR name = nullptr;
  EXPECT_NE(dialog->p->get_accName(Child(count + 1), &name), S_OK);
  SysFreeString(name);
  ShowWindow(d.Cmd_Can.hWnd(), SW_HIDE);
  const Read hidden = ReadOf(d.Cmd_Can.hWnd());
  EXPECT_NE(hidden.State & STATE_SYSTEM_INVISIBLE, 0) << "the system's state of a hidden button";
  EXPECT_EQ(hidden.State & kButtonStates, STATE_SYSTEM_FOCUSABLE) << "and the button's own";
}

// A button that becomes unavailable, or available again, says so: the state
// change is announced, not only readable.
TEST_F(DialogAccess, DisablingAndEnablingAreAnnounced) {
  Marzul_P& d = Open();
  const HWND can = d.Cmd_Can.hWnd();
  for (const auto& [enabled, states] :
       {std::pair{0, STATE_SYSTEM_UNAVAILABLE}, std::pair{-1, STATE_SYSTEM_FOCUSABLE}}) {
    SCOPED_TRACE(enabled);
    // Events are delivered as the queue is pumped: the earlier ones first.
    wintest::PumpUntilIdle(100);
    g_heard.clear();
    d.Cmd_Can.SetEnabled(static_cast<std::int16_t>(enabled));
    // Said by the change itself: heard before any timer of the button runs
    // (its pointer watch would otherwise announce the new state late).
    const DWORD deadline = GetTickCount() + 1000;
    while (!HeardEvent(EVENT_OBJECT_STATECHANGE, can) && GetTickCount() < deadline) {
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, WM_TIMER - 1, PM_REMOVE) != FALSE ||
             PeekMessageW(&m, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE) != FALSE) {
        DispatchMessageW(&m);
      }
      Sleep(5);
    }
    EXPECT_TRUE(HeardEvent(EVENT_OBJECT_STATECHANGE, can));
    EXPECT_EQ(ReadOf(can).State & kButtonStates, states);
  }
}

// Focus by code as by Tab, hover and a press with real input, each read back
// and announced as it changes.
TEST_F(DialogAccess, StatesFollowFocusHoverAndPress) {
  Marzul_P& d = Open();
  const HWND ok = d.Cmd_OK.hWnd();
  const HWND can = d.Cmd_Can.hWnd();
  constexpr LONG F = STATE_SYSTEM_FOCUSABLE;
  constexpr LONG FOCUSED = STATE_SYSTEM_FOCUSED;
  constexpr LONG HOT = STATE_SYSTEM_HOTTRACKED;
  constexpr LONG PRESSED = STATE_SYSTEM_PRESSED;

  SetFocus(ok);
  wintest::Pump(3000, [&] { return HeardEvent(EVENT_OBJECT_FOCUS, ok); });
  EXPECT_EQ(StatesOnceThey(ok, F | FOCUSED), F | FOCUSED);
  EXPECT_EQ(StatesOnceThey(can, F), F);
  EXPECT_TRUE(HeardEvent(EVENT_OBJECT_FOCUS, ok));

  g_heard.clear();
  wintest::MoveMouse(CentreOf(can));
  EXPECT_EQ(StatesOnceThey(can, F | HOT), F | HOT);
  EXPECT_TRUE(HeardEvent(EVENT_OBJECT_STATECHANGE, can));

  // Pressed while held over it; dragged off, a release would not click, so
  // it is no longer pressed, and the release outside clicks nothing.
  wintest::LeftButton(true);
  EXPECT_EQ(StatesOnceThey(can, F | FOCUSED | HOT | PRESSED), F | FOCUSED | HOT | PRESSED);
  EXPECT_EQ(StatesOnceThey(ok, F), F);
  wintest::MoveMouse(POINT{1000, 750});
  EXPECT_EQ(StatesOnceThey(can, F | FOCUSED), F | FOCUSED);
  wintest::LeftButton(false);
  EXPECT_FALSE(Closed());

  d.Cmd_Can.SetEnabled(0);
  EXPECT_EQ(StatesOnceThey(can, STATE_SYSTEM_UNAVAILABLE), STATE_SYSTEM_UNAVAILABLE);
  g_heard.clear();
  d.Cmd_Can.SetCaption(L"やめる");
  wintest::Pump(3000, [&] { return HeardEvent(EVENT_OBJECT_NAMECHANGE, can); });
  EXPECT_EQ(ReadOf(can).Name, L"やめる");
  EXPECT_TRUE(HeardEvent(EVENT_OBJECT_NAMECHANGE, can));
}

// Real keys: Tab brings the focus as it always did (the announcement, the
// focused state), Space held reads pressed, and Tab while it is held takes
// the focus on and ends the press without a Click.
TEST_F(DialogAccess, TabAndSpaceAreHeardAsTheyChangeTheStates) {
  Marzul_P& d = Open();
  const wintest::PumpsAsModal modal(d);
  const HWND can = d.Cmd_Can.hWnd();
  constexpr LONG F = STATE_SYSTEM_FOCUSABLE;
  constexpr LONG FOCUSED = STATE_SYSTEM_FOCUSED;
  constexpr LONG PRESSED = STATE_SYSTEM_PRESSED;
  ASSERT_EQ(GetFocus(), d.Cmd_OK.hWnd());
  g_heard.clear();
  wintest::TypeKey(VK_TAB);
  wintest::Pump(3000, [&] { return HeardEvent(EVENT_OBJECT_FOCUS, can); });
  EXPECT_TRUE(HeardEvent(EVENT_OBJECT_FOCUS, can));
  EXPECT_EQ(StatesOnceThey(can, F | FOCUSED), F | FOCUSED);
  EXPECT_EQ(StatesOnceThey(d.Cmd_OK.hWnd(), F), F);

  g_heard.clear();
  wintest::Key(VK_SPACE, true);
  EXPECT_EQ(StatesOnceThey(can, F | FOCUSED | PRESSED), F | FOCUSED | PRESSED);
  EXPECT_TRUE(HeardEvent(EVENT_OBJECT_STATECHANGE, can));
  wintest::TypeKey(VK_TAB);
  EXPECT_EQ(GetFocus(), d.VS_Den.hWnd());
  EXPECT_EQ(StatesOnceThey(can, F), F);
  wintest::Key(VK_SPACE, false);
  // The observation: a tenth of a second in which a Click would close it.
  wintest::PumpUntilIdle(100);
  EXPECT_FALSE(Closed());
}

// The default action runs the button's Click as a mouse click does: the
// settings file gets exactly what a click writes, and from Cancel nothing.
TEST_F(DialogAccess, DefaultActionClicksAsAReleaseDoes) {
  struct Way {
    const char* name;
    bool ok;
    bool accessible;  // the default action, else a real click
  };
  std::vector<std::vector<std::wstring>> writes;
  for (const Way& way :
       {Way{"OK clicked", true, false}, Way{"OK activated", true, true},
        Way{"Cancel clicked", false, false}, Way{"Cancel activated", false, true}}) {
    SCOPED_TRACE(way.name);
    files_.writes.clear();
    Marzul_P& d = Open();
    d.VS_Den.SetValue(6);
    Command& button = way.ok ? d.Cmd_OK : d.Cmd_Can;
    if (way.accessible) {
      auto object = ObjectOf(button.hWnd());
      EXPECT_EQ(object->p->accDoDefaultAction(Self()), S_OK);
    } else {
      wintest::MoveMouse(CentreOf(button.hWnd()));
      wintest::LeftButton(true);
      wintest::LeftButton(false);
    }
    wintest::Pump(3000, [&] { return Closed(); });
    EXPECT_TRUE(Closed());
    std::vector<std::wstring> written;
    written.reserve(files_.writes.size());
    for (const auto& w : files_.writes) {
      written.push_back(w.section + L"|" + w.key + L"|" + w.value + L"|" + w.file);
    }
    writes.push_back(written);
    dialog_.reset();
    wintest::PumpUntilIdle();
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    wintest::MoveMouse(POINT{1000, 750});
  }
  ASSERT_EQ(writes.size(), 4U);
  EXPECT_FALSE(writes[0].empty()) << "a click on OK saves";
  EXPECT_EQ(writes[1], writes[0]);
  EXPECT_TRUE(writes[2].empty());
  EXPECT_TRUE(writes[3].empty());
}

TEST_F(DialogAccess, AnUnavailableButtonHasNoDefaultAction) {
  Marzul_P& d = Open();
  d.Cmd_OK.SetEnabled(0);
  auto object = ObjectOf(d.Cmd_OK.hWnd());
  EXPECT_NE(object->p->accDoDefaultAction(Self()), S_OK);
  // The observation the name asks for: a tenth of a second in which a click
  // that should not have been would close the dialog.
  wintest::PumpUntilIdle(100);
  EXPECT_FALSE(Closed());
  EXPECT_TRUE(files_.writes.empty());
}

// --- High contrast ------------------------------------------------------------

class HighContrast : public DialogAccess {
 protected:
  void TurnOn() {
    for (const int index : kPaletteIndices) {
      saved_.push_back(GetSysColor(index));
    }
    g_highContrast = true;
    SetSysColors(static_cast<int>(std::size(kPaletteIndices)), kPaletteIndices, kPalette);
    Announce();
  }
  void TurnOff() {
    g_highContrast = false;
    SetSysColors(static_cast<int>(std::size(kPaletteIndices)), kPaletteIndices, saved_.data());
    saved_.clear();
    Announce();
  }
  void TearDown() override {
    if (!saved_.empty()) TurnOff();
    DialogAccess::TearDown();
  }

 private:
  // What the system sends every top-level window when the theme changes.
  void Announce() {
    SendMessageW(dialog_->hWnd(), WM_SYSCOLORCHANGE, 0, 0);
    SendMessageW(dialog_->hWnd(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    wintest::PumpUntilIdle();
  }
  std::vector<COLORREF> saved_;
};

TEST_F(HighContrast, DrawsInTheSystemColoursAndBackExactly) {
  Marzul_P& d = Open();
  SetFocus(d.Cmd_OK.hWnd());
  const Pixels before = SettledOnScreen(d.hWnd());
  const Pixels sampleBefore = ClientOnScreen(d.Display.hWnd());

  TurnOn();
  const Pixels on = SettledOnScreen(d.hWnd());
  const std::string png = wintest::Png(on, 1);
  wintest::WriteFileBytes(wintest::ProgramFolder() + L"\\high_contrast_dialog_" +
                              std::to_wstring(rt::Screen::Dpi()) + L".png",
                          png);

  // The background: the window colour where the gradient was, at the top,
  // the middle and the bottom.
  for (const int y : {1, on.Height / 2, on.Height - 2}) {
    EXPECT_EQ(on.At(1, y), Sys(COLOR_WINDOW)) << "row " << y;
  }
  EXPECT_EQ(Mismatches(ClientOnScreen(d.Display.hWnd()), sampleBefore), 0)
      << "the sample is a picture";

  // Cancel rests: flat button face, its caption in the button text, framed.
  // OK has the focus: a focus rectangle in its text colour inside the frame.
  const int inset = MulDiv(3, rt::Screen::Dpi(), 96);
  for (Command* button : {&d.Cmd_Can, &d.Cmd_OK}) {
    const bool focused = button == &d.Cmd_OK;
    SCOPED_TRACE(focused ? "OK" : "Cancel");
    const Pixels face = ClientOnScreen(button->hWnd());
    const int midY = face.Height / 2;
    EXPECT_EQ(face.At(0, midY), Sys(COLOR_BTNTEXT)) << "frame";
    EXPECT_EQ(face.At(1, midY), Sys(COLOR_BTNFACE)) << "face";
    EXPECT_EQ(face.At(inset, midY), focused ? Sys(COLOR_BTNTEXT) : Sys(COLOR_BTNFACE))
        << "focus rectangle";
    EXPECT_EQ(face.At(face.Width / 2, inset), focused ? Sys(COLOR_BTNTEXT) : Sys(COLOR_BTNFACE))
        << "focus rectangle";
    const RECT caption = button->LblMsg().PixelRect();
    EXPECT_GT(Count(face, caption, Sys(COLOR_BTNTEXT)), 10) << "caption";
    EXPECT_EQ(Count(face, RECT{0, 0, face.Width, face.Height}, 0x000000), 0)
        << "nothing of the designed black caption or the skins";
  }

  // The hot button in the highlight colours.
  wintest::MoveMouse(CentreOf(d.Cmd_Can.hWnd()));
  wintest::Pump(2000,
                [&] { return ClientOnScreen(d.Cmd_Can.hWnd()).At(1, 1) == Sys(COLOR_HIGHLIGHT); });
  const Pixels hot = ClientOnScreen(d.Cmd_Can.hWnd());
  EXPECT_EQ(hot.At(1, hot.Height / 2), Sys(COLOR_HIGHLIGHT));
  EXPECT_GT(Count(hot, d.Cmd_Can.LblMsg().PixelRect(), Sys(COLOR_HIGHLIGHTTEXT)), 10);
  // The labels in the window text colour.
  EXPECT_GT(Count(on, d.lbl.at(0).PixelRect(), Sys(COLOR_WINDOWTEXT)), 10);

  wintest::MoveMouse(POINT{1000, 750});
  wintest::Pump(2000,
                [&] { return ClientOnScreen(d.Cmd_Can.hWnd()).At(1, 1) == Sys(COLOR_BTNFACE); });
  TurnOff();
  SetFocus(d.Cmd_OK.hWnd());
  wintest::Pump(5000, [&] { return Mismatches(ClientOnScreen(d.hWnd()), before) == 0; });
  EXPECT_EQ(Mismatches(ClientOnScreen(d.hWnd()), before), 0) << "off again: the picture before";
}

// The focus shows in high contrast however it came: by Tab, or by a click
// with the pointer gone again.
TEST_F(HighContrast, TheFocusRectangleShowsWhicheverWayTheFocusCame) {
  const int inset = MulDiv(3, rt::Screen::Dpi(), 96);
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "by Tab" : "by a click");
    Marzul_P& d = Open();
    {
      const wintest::PumpsAsModal modal(d);
      TurnOn();
      if (byKey) {
        wintest::TypeKey(VK_TAB);
      } else {
        wintest::MoveMouse(CentreOf(d.Cmd_Can.hWnd()));
        wintest::LeftButton(true);
        d.Cmd_Can.Click = nullptr;  // the focus is the subject, not the closing
        wintest::LeftButton(false);
        wintest::MoveMouse(POINT{1000, 750});
      }
      ASSERT_EQ(GetFocus(), d.Cmd_Can.hWnd());
      wintest::Pump(2000, [&] { return d.Cmd_Can.FaceState() == torvane::StateSelected; });
      const Pixels can = SettledOnScreen(d.Cmd_Can.hWnd());
      const Pixels ok = SettledOnScreen(d.Cmd_OK.hWnd());
      EXPECT_EQ(can.At(inset, can.Height / 2), Sys(COLOR_BTNTEXT)) << "Cancel's focus rectangle";
      EXPECT_EQ(ok.At(inset, ok.Height / 2), Sys(COLOR_BTNFACE)) << "none on OK";
      TurnOff();
    }
    dialog_.reset();
    wintest::PumpUntilIdle();
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
}

// The outline around 次元密度 (the form's shape) in its own pixels: each of its
// four sides, every pixel, in `colour`; the caption inside supplies none.
int FramePixelsNotIn(const Pixels& p, const RectangleShape& shape,
                     const torvane::DisplayScale& scale, std::uint32_t colour) {
  const int left = scale.Pixels(shape.Left);
  const int top = scale.Pixels(shape.Top);
  const int right = scale.Pixels(shape.Left + shape.Width) - 1;
  const int bottom = scale.Pixels(shape.Top + shape.Height) - 1;
  int wrong = 0;
  for (int x = left; x <= right; ++x) {
    wrong += (p.At(x, top) != colour ? 1 : 0) + (p.At(x, bottom) != colour ? 1 : 0);
  }
  for (int y = top; y <= bottom; ++y) {
    wrong += (p.At(left, y) != colour ? 1 : 0) + (p.At(right, y) != colour ? 1 : 0);
  }
  return wrong;
}

TEST_F(HighContrast, TheFrameAroundTheDensityIsInTheWindowText) {
  Marzul_P& d = Open();
  const torvane::DisplayScale scale = rt::ScaleOf(d.hWnd());
  EXPECT_EQ(FramePixelsNotIn(SettledOnScreen(d.hWnd()), d.Shape1, scale, 0xFFFFFF), 0)
      << "designed: white";
  TurnOn();
  EXPECT_EQ(FramePixelsNotIn(SettledOnScreen(d.hWnd()), d.Shape1, scale, Sys(COLOR_WINDOWTEXT)), 0);
}

// The system may say a theme changed with either message alone: each one
// redraws the dialog, into high contrast and out of it again.
TEST_F(HighContrast, EitherMessageAloneRedraws) {
  for (const UINT message : {UINT{WM_SYSCOLORCHANGE}, UINT{WM_SETTINGCHANGE}}) {
    SCOPED_TRACE(message == WM_SYSCOLORCHANGE ? "WM_SYSCOLORCHANGE" : "WM_SETTINGCHANGE");
    Marzul_P& d = Open();
    const torvane::DisplayScale scale = rt::ScaleOf(d.hWnd());
    const Pixels before = SettledOnScreen(d.hWnd());
    const auto send = [&](bool on) {
      g_highContrast = on;
      SendMessageW(d.hWnd(), message, message == WM_SETTINGCHANGE ? SPI_SETHIGHCONTRAST : 0, 0);
      return SettledOnScreen(d.hWnd());
    };
    const Pixels on = send(true);
    EXPECT_EQ(on.At(1, 1), Sys(COLOR_WINDOW)) << "the window colour for the gradient";
    EXPECT_EQ(on.At(1, on.Height - 2), Sys(COLOR_WINDOW));
    EXPECT_EQ(FramePixelsNotIn(on, d.Shape1, scale, Sys(COLOR_WINDOWTEXT)), 0);
    EXPECT_EQ(Mismatches(send(false), before), 0) << "off again: the picture before";
    dialog_.reset();
    wintest::PumpUntilIdle();
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
}

// --- The buttons' work: each skin loaded once for both, one paint a face --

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

class ButtonWork : public DialogAccess {
 protected:
  static void SetUpTestSuite() {
    DialogAccess::SetUpTestSuite();
    ASSERT_TRUE(wintest::ReplaceImport("user32.dll", "LoadImageW",
                                       reinterpret_cast<void*>(&CountedLoadImage), &g_loadImage));
    ASSERT_TRUE(wintest::ReplaceImport("user32.dll", "BeginPaint",
                                       reinterpret_cast<void*>(&CountedBeginPaint), &g_beginPaint));
  }
  static void TearDownTestSuite() {
    void* ours = nullptr;
    wintest::ReplaceImport("user32.dll", "LoadImageW", g_loadImage, &ours);
    wintest::ReplaceImport("user32.dll", "BeginPaint", g_beginPaint, &ours);
    DialogAccess::TearDownTestSuite();
  }
  void SetUp() override {
    DialogAccess::SetUp();
    g_skinLoads.clear();
  }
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
  wintest::PumpUntilIdle();
  struct Step {
    Command* focus;
    int drawsOK, drawsCan;
  };
  for (const Step& step : {Step{&d.Cmd_OK, 1, 0}, Step{&d.Cmd_Can, 1, 1}, Step{&d.Cmd_OK, 1, 1}}) {
    const int drawsOK = d.Cmd_OK.DrawCount();
    const int drawsCan = d.Cmd_Can.DrawCount();
    g_paints.clear();
    SetFocus(step.focus->hWnd());
    // An observation window, not a pause: a second paint of a face, posted
    // or timed, would land within it.
    wintest::PumpUntilIdle(100);
    EXPECT_EQ(d.Cmd_OK.DrawCount() - drawsOK, step.drawsOK);
    EXPECT_EQ(d.Cmd_Can.DrawCount() - drawsCan, step.drawsCan);
    EXPECT_EQ(g_paints[d.Cmd_OK.hWnd()], step.drawsOK) << "paints of OK";
    EXPECT_EQ(g_paints[d.Cmd_Can.hWnd()], step.drawsCan) << "paints of Cancel";
  }
}

}  // namespace
