// The push button with real windows, real messages and real pixels: its face
// against the skins, the gradient, the caption's place, every transition of
// its state machine, and its property bag.
#include "button/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "button/skins.h"
#include "runtime/form.h"
#include "runtime/persistent_image.h"
#include "runtime/resources.h"
#include "tests/shared/face_pieces.h"
#include "tests/win/support/wine_test_support.h"

namespace {

using torvane::Picture;

using wintest::OfBitmap;
using wintest::OfImage;
using wintest::OfWindow;
using wintest::Pixels;
using wintest::Png;

std::string Hex(std::uint32_t c) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
  return text;
}

Pixels SkinPixels(Picture p) { return OfBitmap(rt::LoadFaceBitmap(p).Get()); }

// The gradient's colour at row y of a face h pixels high: vertex 0 on the
// top row, vertex 1 on row h - 1, linear in between.
std::uint32_t GradientAt(int y, int h, bool reversed) {
  const int top[3] = {0xFF, 0xFF, 0xFF};
  const int bottom[3] = {0xC6, 0xC5, 0xD7};
  const int* from = reversed ? bottom : top;
  const int* to = reversed ? top : bottom;
  std::uint32_t c = 0;
  for (int i = 0; i < 3; ++i) {
    const int v = from[i] + (to[i] - from[i]) * y / (h - 1);
    c = (c << 8) | static_cast<std::uint32_t>(v);
  }
  return c;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

// Rows 4 to h - 5 of the centre show the gradient; returns the first row
// that does not, or -1.
int FirstRowOffGradient(const Pixels& face, bool reversed) {
  for (int y = 4; y < face.Height - 4; ++y) {
    for (int x = 4; x < face.Width - 4; x += 7) {
      if (!Near(face.At(x, y), GradientAt(y, face.Height, reversed), 1)) {
        return y;
      }
    }
  }
  return -1;
}

// --- The pointer as the button's timer sees it -------------------------------

HWND g_underPointer = nullptr;
BOOL WINAPI StandInGetCursorPos(LPPOINT p) {
  p->x = 500;
  p->y = 500;
  return TRUE;
}
int g_pointerLooks = 0;
HWND WINAPI StandInWindowFromPoint(POINT) {
  ++g_pointerLooks;
  return g_underPointer;
}

// A window opening over the button the way a tooltip does: on top, without
// taking the activation (which would take the button's focus as well).
// SS_NOTIFY: a static window otherwise lets the pointer through.
HWND OpenCover(int x, int y, int w, int h) {
  HWND cover =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"STATIC", L"",
                      WS_POPUP | SS_NOTIFY, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  SetWindowPos(cover, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return cover;
}

constexpr COLORREF kFormColour = RGB(0x20, 0x80, 0x40);

rt::FormDesign HostDesign() {
  rt::FormDesign d;
  d.Caption = L"button host";
  d.BackColour = kFormColour;
  d.ClientWidth = 640 * 15;
  d.ClientHeight = 200 * 15;
  return d;
}

class CommandTest : public testing::Test {
 public:
  void SetUp() override {
    rt::System().GetCursorPos = &StandInGetCursorPos;
    rt::System().WindowFromPoint = &StandInWindowFromPoint;
    ASSERT_TRUE(form_.Load());
    form_.Show();
    SetForegroundWindow(form_.hWnd());
    focusSink_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 600, 0, 10, 10,
                                 form_.hWnd(), nullptr, nullptr, nullptr);
    SetFocus(focusSink_);
    wintest::PumpUntilIdle();
  }

  // A button as the dialog loads one at run time: created, read from a bag
  // holding the design font (the host's ambient font is another), then
  // initialised.
  std::unique_ptr<Command> Make(double width = 1335, double height = 375, bool initialise = true) {
    auto button = std::make_unique<Command>();
    EXPECT_TRUE(button->Create(form_.hWnd(), 150, 150, width, height));
    torvane::PropertyBag bag;
    bag.Set("Font", torvane::DesignFontDescription());
    button->ReadProperties(bag);
    if (initialise) {
      button->Initialize();
    }
    button->Click = [this] { ++clicks_; };
    g_underPointer = button->hWnd();
    return button;
  }

  void Move(const Command& b, int x = 20, int y = 10) const {
    SendMessageW(b.hWnd(), WM_MOUSEMOVE, held_ ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  }
  void Press(const Command& b, UINT message, WPARAM button) {
    if (button == MK_LBUTTON) {
      held_ = true;
    }
    SendMessageW(b.hWnd(), message, button | (held_ ? MK_LBUTTON : 0), MAKELPARAM(20, 10));
  }
  void Release(const Command& b, UINT message, int x = 20, int y = 10) {
    if (message == WM_LBUTTONUP) {
      held_ = false;
    }
    SendMessageW(b.hWnd(), message, held_ ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  }
  // Lets the pointer timer tick with `under` beneath the pointer: when it
  // runs, until it has looked there (however late a busy machine lets it
  // run) and every message its look caused has been handled; when it does
  // not, for a few of its intervals, in which nothing may happen.
  void Tick(const Command& b, HWND under) {
    g_underPointer = under;
    if (b.PointerTimerOn()) {
      const int looks = g_pointerLooks;
      wintest::Pump(10000, [looks] { return g_pointerLooks > looks; });
      EXPECT_GT(g_pointerLooks, looks) << "the pointer timer never ran";
    } else {
      wintest::Pump(250);  // an observation window: what a pointer timer would do in it
    }
    g_underPointer = b.hWnd();
  }

  wintest::SystemRestorer restorer_;
  rt::Form form_{HostDesign()};
  HWND focusSink_ = nullptr;
  int clicks_ = 0;
  bool held_ = false;
};

// --- Face ---------------------------------------------------------------------

struct Drawing {
  const char* name;
  Picture picture;
  void (*reach)(CommandTest&, Command&);
};

TEST_F(CommandTest, SkinSizedFaceReproducesEachSkinsFrameAroundTheGradient) {
  const Drawing drawings[] = {
      {"Normal", Picture::Normal, [](CommandTest&, Command&) {}},
      {"HighLight", Picture::HighLight, [](CommandTest& t, Command& b) { t.Move(b); }},
      {"Pressed", Picture::Pressed,
       [](CommandTest& t, Command& b) { t.Press(b, WM_LBUTTONDOWN, MK_LBUTTON); }},
      {"Selected", Picture::Selected, [](CommandTest&, Command& b) { SetFocus(b.hWnd()); }},
      {"HighLightSelect", Picture::HighLightSelect,
       [](CommandTest& t, Command& b) {
         SetFocus(b.hWnd());
         t.Move(b);
       }},
      {"Disable", Picture::Disable, [](CommandTest&, Command& b) { b.SetEnabled(0); }},
  };
  for (const Drawing& d : drawings) {
    auto button = Make(960, 375);
    d.reach(*this, *button);
    ASSERT_EQ(button->LastPicture(), d.picture) << d.name;
    const Pixels face = OfImage(button->Image());
    const Pixels skin = SkinPixels(d.picture);
    ASSERT_EQ(face.Width, 64);
    ASSERT_EQ(face.Height, 25);
    int wrong = 0;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool frame = x < 4 || x >= 60 || y < 4 || y >= 21;
        if (frame && face.At(x, y) != skin.At(x, y) && ++wrong <= 3) {
          ADD_FAILURE() << d.name << " (" << x << "," << y << ") " << Hex(face.At(x, y))
                        << " != skin " << Hex(skin.At(x, y));
        }
      }
    }
    EXPECT_EQ(wrong, 0) << d.name;
    EXPECT_EQ(FirstRowOffGradient(face, button->GradientReversed()), -1) << d.name;
    ReleaseCapture();
    held_ = false;
    SetFocus(focusSink_);
  }
}

// Copies the skin's pieces, given in pixels as they must land, into a
// reference picture of the face's size.
Pixels ReferenceFrame(Picture picture, int width, int height) {
  const rt::OwnedBitmap skin = rt::LoadFaceBitmap(picture);
  const rt::BitmapDc skinDc(nullptr, skin.Get());
  rt::PersistentImage reference;
  reference.Resize(width, height, RGB(0, 0, 0), false);
  HDC dc = reference.Dc();
  SetStretchBltMode(dc, COLORONCOLOR);
  for (const facepieces::Piece& p : facepieces::Expected(width - 4, height - 4)) {
    const torvane::PixelRect& to = p.Destination;
    const torvane::PixelRect& from = p.Source;
    StretchBlt(dc, to.Left, to.Top, to.Width, to.Height, skinDc.Get(), from.Left, from.Top,
               from.Width, from.Height, SRCCOPY);
  }
  return OfImage(reference);
}

TEST_F(CommandTest, BandsStretchToTheFaceAndCornersStayUnscaled) {
  struct Size {
    double width, height;
    int pixelsWide, pixelsHigh;
  };
  // The dialog's buttons (top band 56 -> 81, side bands 17 -> 17) and the
  // design height (side bands 17 -> 20).
  const Size sizes[] = {{1335, 375, 89, 25}, {1335, 420, 89, 28}};
  for (const Size& s : sizes) {
    auto button = Make(s.width, s.height);
    const Pixels face = OfImage(button->Image());
    ASSERT_EQ(face.Width, s.pixelsWide);
    ASSERT_EQ(face.Height, s.pixelsHigh);
    const Pixels expected = ReferenceFrame(Picture::Normal, s.pixelsWide, s.pixelsHigh);
    const Pixels skin = SkinPixels(Picture::Normal);
    int wrong = 0;
    for (int y = 0; y < face.Height; ++y) {
      for (int x = 0; x < face.Width; ++x) {
        const bool frame = x < 4 || x >= face.Width - 4 || y < 4 || y >= face.Height - 4;
        if (frame && face.At(x, y) != expected.At(x, y) && ++wrong <= 3) {
          ADD_FAILURE() << s.height << " (" << x << "," << y << ") " << Hex(face.At(x, y))
                        << " expected " << Hex(expected.At(x, y));
        }
      }
    }
    EXPECT_EQ(wrong, 0) << s.width << "x" << s.height;
    // Corners are the skin's own 4 x 4 pixels.
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(face.At(x, y), skin.At(x, y));
        EXPECT_EQ(face.At(face.Width - 4 + x, face.Height - 4 + y), skin.At(60 + x, 21 + y));
      }
    }
    if (s.pixelsHigh == 25) {
      // Side bands of 255 twips onto 255 twips: copied unscaled.
      for (int y = 4; y < 21; ++y) {
        for (int x = 0; x < 4; ++x) {
          EXPECT_EQ(face.At(x, y), skin.At(x, y)) << x << "," << y;
          EXPECT_EQ(face.At(85 + x, y), skin.At(60 + x, y)) << x << "," << y;
        }
      }
    }
  }
}

struct Direction {
  const char* name;
  bool initialise;
  void (*reach)(CommandTest&, Command&);
  std::uint8_t state;
  Picture picture;
  bool reversed;
};

TEST_F(CommandTest, GradientDirectionFollowsTheStateOfTheDrawing) {
  const Direction cases[] = {
      {"before Initialize", false, [](CommandTest&, Command& b) { b.SetEnabled(-1); }, 0,
       Picture::Normal, false},
      {"StateNormal", true, [](CommandTest&, Command& b) { b.SetEnabled(-1); }, 1, Picture::Normal,
       false},
      {"StateHighLight", true, [](CommandTest& t, Command& b) { t.Move(b); }, 2, Picture::HighLight,
       true},
      {"StateHighLight drawing Normal", true,
       [](CommandTest& t, Command& b) {
         t.Move(b);
         t.Release(b, WM_LBUTTONUP);
       },
       2, Picture::Normal, true},
      {"StateSelected", true, [](CommandTest&, Command& b) { SetFocus(b.hWnd()); }, 3,
       Picture::Selected, false},
      {"focus arriving under the pointer keeps reversed", true,
       [](CommandTest& t, Command& b) {
         t.Move(b);
         SetFocus(b.hWnd());
       },
       4, Picture::Pressed, true},
      {"pointer entering a selected button keeps normal", true,
       [](CommandTest& t, Command& b) {
         SetFocus(b.hWnd());
         t.Move(b);
       },
       4, Picture::HighLightSelect, false},
  };
  for (const Direction& c : cases) {
    auto button = Make(1335, 375, c.initialise);
    c.reach(*this, *button);
    EXPECT_EQ(button->FaceState(), c.state) << c.name;
    EXPECT_EQ(button->LastPicture(), c.picture) << c.name;
    EXPECT_EQ(button->GradientReversed(), c.reversed) << c.name;
    const Pixels face = OfImage(button->Image());
    EXPECT_EQ(FirstRowOffGradient(face, c.reversed), -1) << c.name;
    // Red above green, blue above both: the shade read as red-green-blue.
    const std::uint32_t shadeSide = face.At(40, c.reversed ? 4 : face.Height - 5);
    EXPECT_GT(shadeSide & 0xFF, (shadeSide >> 16) & 0xFF) << c.name << " " << Hex(shadeSide);
    SetFocus(focusSink_);
  }
}

TEST_F(CommandTest, CaptionIsPlacedAcrossTheWholeFaceTenTwipsAboveTheCentre) {
  for (const auto& [height, top] : {std::pair{420.0, 102.5F}, std::pair{375.0, 80.0F}}) {
    auto button = Make(1335, height);
    EXPECT_EQ(button->LblMsg().Top(), top) << height;
    EXPECT_EQ(button->LblMsg().Left(), 0.0F);
    EXPECT_EQ(button->LblMsg().Width(), 1335.0F);
    EXPECT_EQ(button->LblMsg().Height(), 195.0F);
  }
  // A resize redraws, disabled too, and moves the caption with the face.
  auto button = Make(1335, 375);
  button->SetEnabled(0);
  const int before = button->DrawCount();
  button->Move(150, 150, 1755, 420);
  EXPECT_GT(button->DrawCount(), before);
  EXPECT_EQ(button->LastPicture(), Picture::Disable);
  EXPECT_EQ(button->LblMsg().Top(), 102.5F);
  EXPECT_EQ(button->LblMsg().Width(), 1755.0F);
  EXPECT_FALSE(button->LblMsg().Enabled());
}

// --- States -------------------------------------------------------------------

enum class Start {
  Fresh,
  Normal,
  HighLight,
  Selected,
  HighLightSelect,
  NormalHeld,
  HighLightHeld,
  SelectedHeld,
  HighLightSelectHeld,
  SelectedSpace,
  HighLightSelectSpace
};
enum class Event {
  Move,
  LeftDown,
  RightDown,
  LeftUp,
  RightUp,
  MiddleUp,
  FocusIn,
  FocusOut,
  TickOverForm,
  TickOverButton,
  TickCovered,
  SpaceDown,
  SpaceRepeat,
  SpaceUp,
  EnterDown
};

struct Row {
  Start start;
  Event event;
  std::uint8_t after;
  bool heldAfter;
  Picture drawn;  // the last picture drawn by the event; None: nothing drawn
  bool click;
};

class CommandStates : public CommandTest {
 protected:
  void Reach(Command& b, Start start) {
    switch (start) {
      case Start::Fresh:
      case Start::Normal:
        break;
      case Start::HighLight:
        Move(b);
        break;
      case Start::Selected:
        SetFocus(b.hWnd());
        break;
      case Start::HighLightSelect:
        SetFocus(b.hWnd());
        Move(b);
        break;
      case Start::SelectedHeld:
        SetFocus(b.hWnd());
        Press(b, WM_LBUTTONDOWN, MK_LBUTTON);
        break;
      case Start::HighLightSelectHeld:
        Move(b);
        Press(b, WM_LBUTTONDOWN, MK_LBUTTON);
        break;
      case Start::NormalHeld:
        Reach(b, Start::HighLightSelectHeld);
        SetFocus(focusSink_);
        break;
      case Start::HighLightHeld:
        Reach(b, Start::NormalHeld);
        Move(b);
        break;
      case Start::SelectedSpace:
        SetFocus(b.hWnd());
        Send(b, Event::SpaceDown);
        break;
      case Start::HighLightSelectSpace:
        Reach(b, Start::HighLightSelect);
        Send(b, Event::SpaceDown);
        break;
    }
  }

  void Send(Command& b, Event event) {
    switch (event) {
      case Event::Move:
        Move(b);
        break;
      case Event::LeftDown:
        Press(b, WM_LBUTTONDOWN, MK_LBUTTON);
        break;
      case Event::RightDown:
        Press(b, WM_RBUTTONDOWN, MK_RBUTTON);
        break;
      case Event::LeftUp:
        Release(b, WM_LBUTTONUP);
        break;
      case Event::RightUp:
        Release(b, WM_RBUTTONUP);
        break;
      case Event::MiddleUp:
        Release(b, WM_MBUTTONUP);
        break;
      case Event::FocusIn:
        SetFocus(b.hWnd());
        break;
      case Event::FocusOut:
        SetFocus(focusSink_);
        break;
      case Event::TickOverForm:
        Tick(b, form_.hWnd());
        break;
      case Event::TickOverButton:
        Tick(b, b.hWnd());
        break;
      case Event::TickCovered: {
        // Another program's window opening over the button.
        HWND cover = OpenCover(150, 150, 40, 20);
        Tick(b, cover);
        DestroyWindow(cover);
        break;
      }
      // As the focused window receives them; bit 30 marks a held key's
      // repeat. Enter belongs to the form, not the button.
      case Event::SpaceDown:
        SendMessageW(b.hWnd(), WM_KEYDOWN, VK_SPACE, 1);
        break;
      case Event::SpaceRepeat:
        SendMessageW(b.hWnd(), WM_KEYDOWN, VK_SPACE, 1 | (1 << 30));
        break;
      case Event::SpaceUp:
        SendMessageW(b.hWnd(), WM_KEYUP, VK_SPACE, 1 | (3U << 30));
        break;
      case Event::EnterDown:
        SendMessageW(b.hWnd(), WM_KEYDOWN, VK_RETURN, 1);
        break;
    }
  }

  void TearDown() override {
    ReleaseCapture();
    SetFocus(focusSink_);
  }
};

const char* StartName(Start s) {
  static const char* names[] = {"fresh",
                                "Normal",
                                "HighLight",
                                "Selected",
                                "HighLightSelect",
                                "Normal held",
                                "HighLight held",
                                "Selected held",
                                "HighLightSelect held",
                                "Selected, space held",
                                "HighLightSelect, space held"};
  return names[static_cast<int>(s)];
}
const char* EventName(Event e) {
  static const char* names[] = {"move",           "left down",        "right down",   "left up",
                                "right up",       "middle up",        "focus in",     "focus out",
                                "tick over form", "tick over button", "tick covered", "space down",
                                "space repeat",   "space up",         "enter down"};
  return names[static_cast<int>(e)];
}

// Real messages on a real window: one row for each kind of message, which
// shows that the window hands the message to the state machine as its
// event and draws and clicks as told (every state with every event is the
// unit table's, CommandLogic.EveryStateAndEventFollowsTheTransitionTable).
// A left press brings the focus first, so from an unfocused state it shows
// the focus's transition and then Pressed; a right press brings none.
TEST_F(CommandStates, EachKindOfMessageDrawsItsPictureAndClicksAsTheTableSays) {
  using S = Start;
  using E = Event;
  using P = Picture;
  const std::vector<Row> table = {
      {S::Normal, E::Move, 2, false, P::HighLight, false},
      {S::HighLight, E::LeftDown, 4, true, P::Pressed, false},
      {S::Normal, E::RightDown, 1, false, P::None, false},
      {S::HighLightSelect, E::LeftUp, 4, false, P::HighLightSelect, true},
      {S::HighLightSelectHeld, E::RightUp, 4, true, P::None, true},
      {S::Normal, E::MiddleUp, 1, false, P::None, true},
      {S::HighLight, E::FocusIn, 4, false, P::Pressed, false},
      {S::HighLightSelect, E::FocusOut, 1, false, P::Normal, false},
      {S::HighLightSelect, E::TickOverForm, 3, false, P::Selected, false},
      {S::HighLight, E::TickOverButton, 2, false, P::None, false},
      {S::HighLightSelect, E::TickCovered, 3, false, P::Selected, false},
      // Before Initialize the control has no timer yet.
      {S::Fresh, E::TickOverForm, 0, false, P::None, false},
      // Space on the focused button: Pressed, a repeat no new press, and
      // the release clicks, the pointer away or over it.
      {S::Selected, E::SpaceDown, 3, false, P::Pressed, false},
      {S::SelectedSpace, E::SpaceRepeat, 3, false, P::None, false},
      {S::SelectedSpace, E::SpaceUp, 3, false, P::Selected, true},
      {S::HighLightSelectSpace, E::SpaceUp, 4, false, P::HighLightSelect, true},
      {S::HighLightSelectSpace, E::TickOverForm, 3, false, P::Pressed, false},
      {S::SelectedSpace, E::LeftDown, 3, true, P::Pressed, false},
      {S::HighLightSelectHeld, E::SpaceDown, 4, true, P::None, false},
      {S::Selected, E::EnterDown, 3, false, P::None, false},
  };
  std::vector<Row> rows = table;
  // A disabled button ignores each message, where enabled it would act.
  for (const Row& r : table) {
    if (r.start != S::Fresh) {
      rows.push_back(Row{r.start, r.event, 0, false, P::None, false});
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const bool disabled = i >= table.size();
    auto button = Make(1335, 375, r.start != S::Fresh);
    Reach(*button, r.start);
    const std::uint8_t stateBefore = button->FaceState();
    const bool heldBefore = button->LeftButtonHeld();
    if (disabled) {
      button->SetEnabled(0);
    }
    clicks_ = 0;
    const int draws = button->DrawCount();
    Send(*button, r.event);
    const std::string where =
        std::string(disabled ? "disabled " : "") + StartName(r.start) + ", " + EventName(r.event);
    const bool drew = button->DrawCount() != draws;
    if (disabled) {
      EXPECT_EQ(button->FaceState(), stateBefore) << where;
      EXPECT_EQ(button->LeftButtonHeld(), heldBefore) << where;
      EXPECT_FALSE(drew) << where;
      EXPECT_EQ(clicks_, 0) << where;
    } else {
      EXPECT_EQ(button->FaceState(), r.after) << where;
      EXPECT_EQ(button->LeftButtonHeld(), r.heldAfter) << where;
      EXPECT_EQ(drew ? button->LastPicture() : P::None, r.drawn) << where;
      EXPECT_EQ(clicks_, r.click ? 1 : 0) << where;
    }
    ReleaseCapture();
    held_ = false;
    SetFocus(focusSink_);
  }
}

TEST_F(CommandStates, PressesDraggedOffAreCancelledAndTheCaptionActsAsTheFace) {
  // Over the caption (the label's middle), the button behaves as anywhere.
  auto button = Make(1335, 375);
  const int captionX = 44;
  const int captionY = 9;
  SendMessageW(button->hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(captionX, captionY));
  EXPECT_EQ(button->FaceState(), 2);
  SendMessageW(button->hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(captionX, captionY));
  EXPECT_EQ(GetCapture(), button->hWnd());
  EXPECT_EQ(GetFocus(), button->hWnd());
  held_ = true;
  // Dragged off: the window under the pointer is the form's, then back.
  Move(*button, -30, 40);
  Tick(*button, form_.hWnd());
  EXPECT_EQ(button->FaceState(), 3);
  Move(*button, captionX, captionY);
  EXPECT_EQ(button->FaceState(), 3);
  Release(*button, WM_LBUTTONUP, captionX, captionY);
  EXPECT_EQ(clicks_, 0);
  EXPECT_NE(GetCapture(), button->hWnd());
  Move(*button);
  EXPECT_EQ(button->LastPicture(), Picture::HighLightSelect);

  // Released outside after dragging off: no Click either.
  SetFocus(focusSink_);
  Move(*button);
  Press(*button, WM_LBUTTONDOWN, MK_LBUTTON);
  Move(*button, 400, 400);
  Tick(*button, form_.hWnd());
  Release(*button, WM_LBUTTONUP, 400, 400);
  EXPECT_EQ(clicks_, 0);

  // The usual click, then the pointer leaves.
  SetFocus(focusSink_);
  Move(*button);
  Press(*button, WM_LBUTTONDOWN, MK_LBUTTON);
  Release(*button, WM_LBUTTONUP);
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(button->LastPicture(), Picture::HighLightSelect);
  Tick(*button, form_.hWnd());
  EXPECT_EQ(button->LastPicture(), Picture::Selected);
}

TEST_F(CommandTest, TheRealPointerOverTheButtonKeepsItLitAndAWindowOverItCountsAsLeaving) {
  rt::System() = rt::RealSystem();
  auto button = Make(1335, 375);
  RECT r{};
  GetWindowRect(button->hWnd(), &r);
  ASSERT_TRUE(wintest::PlaceCursor(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  Move(*button);
  // An observation window: the pointer timer would unlight it within a tick
  // if the pointer were seen elsewhere; give it several.
  wintest::Pump(300);
  EXPECT_EQ(button->FaceState(), 2) << "the pointer is over the button";
  HWND cover = OpenCover(r.left, r.top, r.right - r.left, r.bottom - r.top);
  wintest::Pump(10000, [&button] { return button->FaceState() == 1; });
  EXPECT_EQ(button->FaceState(), 1);
  EXPECT_EQ(button->LastPicture(), Picture::Normal);
  DestroyWindow(cover);
}

// --- Properties -----------------------------------------------------------------

TEST_F(CommandTest, PropertiesRoundTripThroughTheBag) {
  struct Case {
    const char* name;
    void (*change)(Command&);
    std::vector<std::string> stored;
    void (*check)(Command&);
  };
  const Case cases[] = {
      {"caption Command",
       [](Command& b) { b.SetCaption(L"Command"); },
       {},
       [](Command& b) { EXPECT_EQ(b.Caption(), L"Command"); }},
      {"caption 設定",
       [](Command& b) { b.SetCaption(L"設定"); },
       {"Caption"},
       [](Command& b) { EXPECT_EQ(b.Caption(), L"設定"); }},
      {"black caption",
       [](Command& b) { b.SetFontColour(0); },
       {},
       [](Command& b) { EXPECT_EQ(b.FontColour(), 0); }},
      {"red caption",
       [](Command& b) { b.SetFontColour(0x0000FF); },
       {"FontColour"},
       [](Command& b) { EXPECT_EQ(b.FontColour(), 0x0000FF); }},
      {"hidden",
       [](Command& b) { b.SetVisible(0); },
       {"Visible"},
       [](Command& b) { EXPECT_EQ(b.Visible(), 0); }},
      {"shown with 9",
       [](Command& b) { b.SetVisible(9); },
       {},
       [](Command& b) { EXPECT_EQ(b.Visible(), 255); }},
      {"disabled",
       [](Command& b) { b.SetEnabled(0); },
       {"Enabled"},
       [](Command& b) { EXPECT_EQ(b.LastPicture(), Picture::Disable); }},
      {"bold",
       [](Command& b) { b.Font()->SetBold(true); },
       {"Font"},
       [](Command& b) { EXPECT_TRUE(b.Font()->Bold()); }},
  };
  for (const Case& c : cases) {
    auto written = Make();
    c.change(*written);
    torvane::PropertyBag bag;
    written->WriteProperties(bag);
    std::vector<std::string> keys;
    for (const auto& [key, value] : bag.Entries()) {
      // The host's ambient font differs from the design font, so a font is
      // always stored; the case says whether anything else is.
      if (key != "Font" || c.stored == std::vector<std::string>{"Font"}) {
        keys.push_back(key);
      }
    }
    EXPECT_EQ(keys, c.stored) << c.name;
    if (c.stored.size() == 1 && c.stored[0] == "Visible") {
      EXPECT_EQ(bag.ReadProperty("Visible", std::int64_t{-1}),
                torvane::PropertyValue(std::int64_t{0}));
    }
    auto read = std::make_unique<Command>();
    ASSERT_TRUE(read->Create(form_.hWnd(), 150, 150, 1335, 375));
    read->ReadProperties(bag);
    c.check(*read);
  }
}

TEST_F(CommandTest, StoredValuesThatDoNotConvertAreSkippedAndFirstRunZeroLoadsAFreshInstance) {
  // A "Visible" of 7 is refused by the background style: the face stays opaque.
  torvane::PropertyBag seven;
  seven.Set("Visible", std::int64_t{7});
  auto button = std::make_unique<Command>();
  ASSERT_TRUE(button->Create(form_.hWnd(), 150, 150, 1335, 375));
  button->ReadProperties(seven);
  EXPECT_EQ(button->BackStyle(), 1);
  wintest::PumpUntilIdle();
  const Pixels shown = OfWindow(button->hWnd());
  const Pixels face = OfImage(button->Image());
  EXPECT_EQ(shown.At(2, 2), face.At(2, 2));
  EXPECT_EQ(shown.At(40, 20), face.At(40, 20));

  // FirstRun 0 loads a fresh instance: every ShowNormalFace sets the caption
  // back to black until Enabled is read once.
  torvane::PropertyBag fresh;
  fresh.Set("FirstRun", std::int64_t{0});
  fresh.Set("FontColour", std::int64_t{0x0000FF});
  auto again = std::make_unique<Command>();
  ASSERT_TRUE(again->Create(form_.hWnd(), 150, 150, 1335, 375));
  again->ReadProperties(fresh);
  EXPECT_EQ(again->FontColour(), 0);
  again->SetFontColour(0x00FF00);
  EXPECT_EQ(again->FontColour(), 0);
  EXPECT_EQ(again->Enabled(), -1);
  again->SetFontColour(0x00FF00);
  EXPECT_EQ(again->FontColour(), 0x00FF00);
  torvane::PropertyBag written;
  again->WriteProperties(written);
  EXPECT_FALSE(written.Contains("FirstRun"));

  // A "FirstRun" of 300 does not fit: it keeps what it held (0 on a fresh
  // instance), so the first reading of Enabled still turns the button on.
  torvane::PropertyBag tooLarge;
  tooLarge.Set("FirstRun", std::int64_t{300});
  tooLarge.Set("Enabled", false);
  auto third = std::make_unique<Command>();
  ASSERT_TRUE(third->Create(form_.hWnd(), 150, 150, 1335, 375));
  third->ReadProperties(tooLarge);
  EXPECT_EQ(third->Enabled(), -1);
}

TEST_F(CommandTest, MembersRedrawReportAndShareAsTheirContractSays) {
  // A fresh instance without a bag is drawn disabled; reading Enabled turns it on.
  auto fresh = std::make_unique<Command>();
  ASSERT_TRUE(fresh->Create(form_.hWnd(), 150, 150, 1335, 375));
  EXPECT_EQ(fresh->LastPicture(), Picture::Disable);
  EXPECT_EQ(fresh->Enabled(), -1);
  EXPECT_EQ(fresh->LastPicture(), Picture::Normal);
  fresh.reset();  // it would lie over the next one

  auto button = Make();
  std::vector<std::string> reported;
  button->PropertyChanged = [&](std::string_view name) { reported.emplace_back(name); };
  int draws = button->DrawCount();
  button->SetCaption(L"ｷｬﾝｾﾙ");
  EXPECT_EQ(button->DrawCount(), draws) << "a caption leaves the face alone";
  button->SetVisible(0);
  EXPECT_EQ(button->DrawCount(), draws) << "hiding draws nothing";
  EXPECT_EQ(button->Visible(), 0);
  button->SetVisible(1);
  EXPECT_EQ(button->Visible(), 255);
  EXPECT_EQ(button->LastPicture(), Picture::Normal);
  button->SetFontColour(0x123456);
  button->SetEnabled(0);
  button->SetFont(rt::Font::Design());
  EXPECT_EQ(reported, (std::vector<std::string>{"Caption", "Visible", "Visible", "FontColour",
                                                "Enabled", "Font"}));
  // A value that is no colour changes nothing and reports nothing.
  button->SetEnabled(-1);
  reported.clear();
  button->SetFontColour(0x7F000000);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(button->FontColour(), 0x123456);

  // Font gives the label's own object: changing it changes the caption at
  // once, and reports nothing.
  const auto font = button->Font();
  EXPECT_EQ(font, button->LblMsg().GetFont());
  wintest::PumpUntilIdle();
  const Pixels plain = OfWindow(button->hWnd());
  font->SetBold(true);
  wintest::PumpUntilIdle();
  const Pixels bold = OfWindow(button->hWnd());
  EXPECT_NE(plain.Data, bold.Data);

  EXPECT_TRUE(reported.empty());

  // Reading a property redraws Normal even while the pointer is over it; the
  // state stays, and the next transition draws its own picture.
  Move(*button);
  EXPECT_EQ(button->LastPicture(), Picture::HighLight);
  button->FontColour();
  EXPECT_EQ(button->LastPicture(), Picture::Normal);
  EXPECT_EQ(button->FaceState(), 2);

  // The host's late-bound calls.
  auto late = Make(1335, 375, false);
  EXPECT_TRUE(late->CallByName("Initialize"));
  EXPECT_EQ(late->FaceState(), 1);
  EXPECT_TRUE(late->LetByName("Enabled", false));
  EXPECT_EQ(late->LastPicture(), Picture::Disable);
  EXPECT_FALSE(late->CallByName("Refresh"));
  EXPECT_FALSE(late->LetByName("Visible", true));
}

TEST_F(CommandTest, HiddenFaceShowsTheFormBeneathAndTheCaptionStill) {
  auto button = Make();
  button->SetCaption(L"設定");
  wintest::PumpUntilIdle();
  const Pixels opaque = OfWindow(button->hWnd());
  button->SetVisible(0);
  wintest::PumpUntilIdle();
  const Pixels hidden = OfWindow(button->hWnd());
  // Outside the caption the form's colour, inside it dark text.
  const std::uint32_t form = wintest::Rgb(kFormColour);
  EXPECT_EQ(hidden.At(1, 1), form);
  EXPECT_EQ(hidden.At(88, 24), form);
  EXPECT_NE(opaque.At(1, 1), form);
  int ink = 0;
  for (int y = 5; y < 18; ++y) {
    for (int x = 0; x < hidden.Width; ++x) {
      ink += hidden.At(x, y) != form ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 20) << "the caption shows over the form";
}

TEST_F(CommandTest, JapaneseCaptionRendersInTheDesignFont) {
  auto button = Make();
  EXPECT_EQ(button->Font()->Description(), torvane::DesignFontDescription());
  LOGFONTW lf{};
  GetObjectW(button->Font()->Handle(), sizeof lf, &lf);
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"ＭＳ Ｐゴシック");
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfCharSet, 128);
  for (const wchar_t* caption : {L"設定", L"ｷｬﾝｾﾙ"}) {
    button->SetCaption(caption);
    wintest::PumpUntilIdle();
    const Pixels shown = OfWindow(button->hWnd());
    const Pixels face = OfImage(button->Image());
    int dark = 0;
    for (std::size_t i = 0; i < shown.Data.size(); ++i) {
      const std::uint32_t c = shown.Data[i];
      dark += (c != face.Data[i] && (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60) ? 1 : 0;
    }
    EXPECT_GT(dark, 15) << "caption ink";
  }
}

// The six faces of a dialog-sized button side by side, as the screen shows
// them, written beside the test program for a person to look at.
TEST_F(CommandTest, SixFacesOfADialogButtonGoToAPicture) {
  std::vector<std::unique_ptr<Command>> buttons;
  const wchar_t* captions[] = {L"設定", L"ｷｬﾝｾﾙ", L"設定", L"ｷｬﾝｾﾙ", L"設定", L"ｷｬﾝｾﾙ"};
  for (int i = 0; i < 6; ++i) {
    auto b = std::make_unique<Command>();
    ASSERT_TRUE(b->Create(form_.hWnd(), 15.0 * (8 + 97 * i), 15.0 * 8, 1335, 375));
    torvane::PropertyBag bag;
    bag.Set("Caption", std::wstring(captions[i]));
    bag.Set("Font", torvane::DesignFontDescription());
    b->ReadProperties(bag);
    b->Initialize();
    buttons.push_back(std::move(b));
  }
  // No message is pumped from here on, so the pointer timers stay quiet and
  // every face stays as reached. Focus is told to the two focused faces
  // directly, since only one window can hold it.
  SendMessageW(buttons[1]->hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
  SendMessageW(buttons[3]->hWnd(), WM_SETFOCUS, 0, 0);
  SendMessageW(buttons[4]->hWnd(), WM_SETFOCUS, 0, 0);
  SendMessageW(buttons[4]->hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
  buttons[5]->SetEnabled(0);
  SendMessageW(buttons[2]->hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  const Picture expected[] = {Picture::Normal,   Picture::HighLight,       Picture::Pressed,
                              Picture::Selected, Picture::HighLightSelect, Picture::Disable};
  Pixels sheet{8 + 97 * 6, 41,
               std::vector<std::uint32_t>(static_cast<std::size_t>(8 + 97 * 6) * 41, 0xFFFFFF)};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(buttons[i]->LastPicture(), expected[i]) << i;
    UpdateWindow(buttons[i]->hWnd());
    const Pixels face = OfWindow(buttons[i]->hWnd());
    ASSERT_EQ(face.Width, 89);
    ASSERT_EQ(face.Height, 25);
    const Pixels image = OfImage(buttons[i]->Image());
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 89; ++x) {
        const int left = 8 + (97 * i);
        sheet.Data[(static_cast<std::size_t>(8 + y) * sheet.Width) + left + x] = face.At(x, y);
      }
      // Beside the caption the screen is the face image itself.
      if (y < 5 || y > 17) {
        EXPECT_EQ(face.At(44, y), image.At(44, y)) << i << " row " << y;
      }
    }
  }
  ReleaseCapture();
  const UINT codePage = GetACP();
  const std::wstring name =
      wintest::ProgramFolder() + L"\\command_faces_cp" + std::to_wstring(codePage);
  EXPECT_TRUE(wintest::WriteFileBytes(name + L".png", Png(sheet, 1)));
  EXPECT_TRUE(wintest::WriteFileBytes(name + L"_x4.png", Png(sheet, 4)));
}

}  // namespace
