// The dialog, its buttons and the preview at the system's present display
// scale. The design's pixels are 96-DPI pixels: everything comes out DPI / 96
// as large, and nothing is cut, blank or left out. CTest runs this program
// at 96, 120, 144, 168 and 192 DPI; each run also leaves pictures of what it
// saw beside the program, for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "button/faces.h"
#include "button/skins.h"
#include "preview/marzul_r.h"
#include "runtime/app_screen.h"
#include "runtime/resources.h"
#include "runtime/system_api.h"
#include "runtime/text.h"
#include "settings/dialog_logic.h"
#include "settings/marzul_p.h"
#include "startup/marzul_b.h"
#include "tests/shared/dialog_layout.h"
#include "tests/win/support/wine_test_support.h"

namespace {

using torvane::Picture;
using wintest::ClientOnScreen;
using wintest::Pixels;

constexpr std::uint32_t kOutline = 0x003C74;

double Scale() { return rt::Screen::Dpi() / 96.0; }
// A length of the design (96-DPI pixels) at the present scale.
int Scaled(double designPixels) { return static_cast<int>(std::lround(designPixels * Scale())); }

int Channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

void SavePicture(const Pixels& p, const std::wstring& what) {
  const std::wstring name =
      wintest::ProgramFolder() + L"\\scale_" + what + L"_" + std::to_wstring(rt::Screen::Dpi());
  EXPECT_TRUE(wintest::WriteFileBytes(name + L".png", wintest::Png(p, 1)));
}

BOOL WINAPI NoAnimation(HWND, int, const RECT*, const RECT*) { return TRUE; }

TEST(DisplayScale, RunsAtTheDpiTheTestAskedFor) {
  const char* asked = std::getenv("TORVANE_TEST_DPI");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(rt::Screen::Dpi(), std::atoi(asked));
  EXPECT_DOUBLE_EQ(rt::Screen::TwipsPerPixelX(), 1440.0 / rt::Screen::Dpi());
}

// Waits until the dialog has drawn a frame of its sample (its timer draws
// them) and the screen shows it.
void ShownWithItsSample(const Marzul_P& d) {
  wintest::PumpUntilIdle();
  EXPECT_TRUE(wintest::NextFrame(d.Display)) << "the sample's timer drew no frame";
  wintest::PumpUntilIdle();
}

class ScaledDialog : public testing::Test {
 protected:
  void SetUp() override {
    rt::System().DrawAnimatedRects = NoAnimation;
    Marzul_B::Density = 3;
    dialog_ = std::make_unique<Marzul_P>(Marzul_B::ForDialog());
    ASSERT_TRUE(dialog_->Load());
    dialog_->Show();
    ShownWithItsSample(*dialog_);
  }
  void TearDown() override {
    dialog_.reset();
    wintest::PumpUntilIdle();
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }

  static RECT InClient(HWND form, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  wintest::SystemRestorer restorer_;
  std::unique_ptr<Marzul_P> dialog_;
};

TEST_F(ScaledDialog, OuterSizeControlsFontsAndBackgroundScale) {
  Marzul_P& d = *dialog_;
  RECT outer{};
  GetWindowRect(d.hWnd(), &outer);
  EXPECT_NEAR(outer.right - outer.left, 376 * Scale(), 1.0);
  EXPECT_NEAR(outer.bottom - outer.top, 384 * Scale(), 1.0);

  // Windowed controls in client pixels: the design's rectangle, scaled.
  struct Place {
    HWND window = nullptr;
    dialoglayout::DesignRect design;
  };
  for (const Place& p : {Place{d.Display.hWnd(), dialoglayout::kDisplay},
                         Place{d.VS_Den.hWnd(), dialoglayout::kDensitySpinner},
                         Place{d.Cmd_Can.hWnd(), dialoglayout::kCancel},
                         Place{d.Cmd_OK.hWnd(), dialoglayout::kOk}}) {
    const RECT r = InClient(d.hWnd(), p.window);
    EXPECT_NEAR(r.left, p.design.Left * Scale(), 0.5) << p.design.Left;
    EXPECT_NEAR(r.top, p.design.Top * Scale(), 0.5) << p.design.Left;
    EXPECT_NEAR(r.right - r.left, p.design.Width * Scale(), 0.5) << p.design.Left;
    EXPECT_NEAR(r.bottom - r.top, p.design.Height * Scale(), 0.5) << p.design.Left;
  }

  // Captions and labels in the design font at its point size: 13 design
  // pixels high.
  for (const rt::Font* font : {d.lbl.at(0).GetFont().get(), d.lbl_URL.GetFont().get(),
                               d.Cmd_OK.Font().get(), d.Cmd_Can.Font().get()}) {
    LOGFONTW lf{};
    ASSERT_NE(GetObjectW(font->Handle(), sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, -Scaled(13));
    EXPECT_STREQ(lf.lfFaceName, L"ＭＳ Ｐゴシック");
    EXPECT_FLOAT_EQ(font->Description().Size, 9.75F);
  }
  EXPECT_NEAR(d.lbl.at(0).PixelRect().left, 24 * Scale(), 0.5);
  EXPECT_NEAR(d.lbl.at(0).PixelRect().top, 280 * Scale(), 0.5);

  // The hand pointer, drawn for this scale, on the address.
  ASSERT_NE(d.lbl_URL.MouseIcon(), nullptr);
  ICONINFO hand{};
  ASSERT_TRUE(GetIconInfo(d.lbl_URL.MouseIcon(), &hand));
  BITMAP mask{};
  GetObjectW(hand.hbmMask, sizeof mask, &mask);
  // Drawn at the scale, its hot spot at the fingertip, (12, 10) of the
  // design's 32 x 32.
  EXPECT_EQ(mask.bmWidth, Scaled(32));
  EXPECT_NEAR(hand.xHotspot, 12.0 * mask.bmWidth / 32, 1.0);
  EXPECT_NEAR(hand.yHotspot, 10.0 * mask.bmWidth / 32, 1.0);
  DeleteObject(hand.hbmMask);
  if (hand.hbmColor != nullptr) {
    DeleteObject(hand.hbmColor);
  }

  // The gradient over the whole client area: every row, at both edges.
  RECT client{};
  GetClientRect(d.hWnd(), &client);
  const Pixels shown = wintest::OfWindow(d.hWnd());
  EXPECT_EQ(shown.At(0, 0), 0x00001EU);
  EXPECT_EQ(shown.At(0, client.bottom / 2), 0xDCDCFAU);
  for (const torvane::GradientRow& row : torvane::BackgroundGradient(client.bottom)) {
    const std::uint32_t colour = (row.Red << 16) | (row.Green << 8) | row.Blue;
    for (const int x : {0, static_cast<int>(client.right) - 1}) {
      if (row.Y < client.bottom) {
        ASSERT_EQ(shown.At(x, row.Y), colour) << x << "," << row.Y;
      }
    }
  }
  SavePicture(shown, L"dialog");
}

TEST_F(ScaledDialog, SampleFillsItsAreaAndFollowsTheMouseOverAllOfIt) {
  Marzul_P& d = *dialog_;
  const int w = static_cast<int>(d.Display.ScaleWidth());
  const int h = static_cast<int>(d.Display.ScaleHeight());
  EXPECT_EQ(w, Scaled(320));
  EXPECT_EQ(h, Scaled(240));
  const rt::OwnedBitmap picture = rt::LoadSampleBitmap(rt::Screen::Dpi());
  ASSERT_TRUE(picture);
  const Pixels sample = wintest::OfBitmap(picture.Get());
  ASSERT_EQ(sample.Width, w);
  ASSERT_EQ(sample.Height, h);

  // The first frame is the whole picture, at its own pixels.
  const Pixels first = wintest::OfImage(d.Display.Picture());
  int wrong = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      wrong += first.At(x, y) != sample.At(x, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0);
  // No block of the box's own background anywhere in the area.
  const int block = Scaled(8);
  const std::uint32_t back = wintest::OfImage(d.Master.Picture()).At(w - 1, h - 1);
  for (int by = 0; by + block <= h; by += block) {
    for (int bx = 0; bx + block <= w; bx += block) {
      bool flat = true;
      for (int y = by; y < by + block && flat; ++y) {
        for (int x = bx; x < bx + block && flat; ++x) {
          flat = first.At(x, y) == back;
        }
      }
      EXPECT_FALSE(flat) << "blank block at " << bx << "," << by;
    }
  }

  // The mouse anywhere over the box, its far corner included, is the copy's
  // centre, in the box's own pixels.
  struct Point {
    int x, y;
  };
  for (const Point p : {Point{w - 1, h - 1}, Point{0, 0}, Point{w / 4, (3 * h) / 4}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    POINT screen{p.x, p.y};
    ClientToScreen(d.Display.hWnd(), &screen);
    wintest::MoveMouse(screen);
    ASSERT_EQ(d.SampleX(), p.x);
    ASSERT_EQ(d.SampleY(), p.y);
    ASSERT_TRUE(wintest::NextFrame(d.Display));
    const Pixels frame = wintest::OfImage(d.Display.Image());
    const int dx = w / 2 - p.x;
    const int dy = h / 2 - p.y;
    int mismatched = 0;
    for (int y = 0; y < h; y += 3) {
      for (int x = 0; x < w; x += 3) {
        const int sx = x - dx;
        const int sy = y - dy;
        const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
        mismatched += frame.At(x, y) != (inside ? sample.At(sx, sy) : first.At(x, y)) ? 1 : 0;
      }
    }
    EXPECT_EQ(mismatched, 0);
  }
}

// The pixels across one side of a frame, from the edge inwards, at a place
// along that side.
enum class Side { Top, Bottom, Left, Right };
constexpr Side kSides[] = {Side::Top, Side::Bottom, Side::Left, Side::Right};
std::vector<std::uint32_t> Across(const Pixels& p, Side side, int along, int depth) {
  std::vector<std::uint32_t> line;
  for (int i = 0; i < depth; ++i) {
    switch (side) {
      case Side::Top:
        line.push_back(p.At(along, i));
        break;
      case Side::Bottom:
        line.push_back(p.At(along, p.Height - 1 - i));
        break;
      case Side::Left:
        line.push_back(p.At(i, along));
        break;
      case Side::Right:
        line.push_back(p.At(p.Width - 1 - i, along));
        break;
    }
  }
  return line;
}
int Length(const Pixels& p, Side side) {
  return side == Side::Top || side == Side::Bottom ? p.Width : p.Height;
}
int Brightness(std::uint32_t c) { return Channel(c, 0) + Channel(c, 8) + Channel(c, 16); }
// Where the outline lies across a side: its darkest pixel.
int Darkest(const std::vector<std::uint32_t>& line) {
  int darkest = 0;
  for (int i = 1; i < static_cast<int>(line.size()); ++i) {
    if (Brightness(line[i]) < Brightness(line[darkest])) {
      darkest = i;
    }
  }
  return darkest;
}
// The middle of the outline's run of dark pixels, in half pixels: an
// outline two pixels wide lies between them.
int OutlineMiddle(const std::vector<std::uint32_t>& line) {
  const int darkest = Brightness(line[Darkest(line)]);
  int first = -1;
  int last = -1;
  for (int i = 0; i < static_cast<int>(line.size()); ++i) {
    if (Brightness(line[i]) <= darkest + 60) {
      first = first < 0 ? i : first;
      last = i;
    }
  }
  return first + last;
}

// Every place along every side of the face, between the corner pieces,
// shows a cut of the picture's own band there (the band stretched, never
// cut away or left out), and the outline colour runs along it unbroken.
testing::AssertionResult FrameRunsRound(const Pixels& face, const Pixels& skin, int corner) {
  for (const Side side : kSides) {
    std::vector<std::vector<std::uint32_t>> cuts;
    for (int along = corner; along < Length(skin, side) - corner; ++along) {
      cuts.push_back(Across(skin, side, along, corner));
    }
    for (int along = corner; along < Length(face, side) - corner; ++along) {
      const std::vector<std::uint32_t> line = Across(face, side, along, corner);
      if (std::ranges::find(cuts, line) == cuts.end()) {
        return testing::AssertionFailure()
               << "side " << static_cast<int>(side) << " is not the picture's at " << along;
      }
      // Pressed's outline bends one design pixel further in.
      const bool bent =
          along < corner + Scaled(1) || along >= Length(face, side) - corner - Scaled(1);
      if (!bent && line[Darkest(line)] != kOutline) {
        return testing::AssertionFailure()
               << "side " << static_cast<int>(side) << " has no outline at " << along;
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST_F(ScaledDialog, BothButtonsShowTheirWholeFaceInEveryState) {
  Marzul_P& d = *dialog_;
  const int corner = Scaled(4);
  struct State {
    Picture picture;
    std::uint32_t innerRing;  // the top band's innermost row
    const wchar_t* name;
  };
  const State normal{Picture::Normal, 0xF3F3EE, L"normal"};
  const State selected{Picture::Selected, 0xCEE7FF, L"selected"};
  const State highLight{Picture::HighLight, 0xFDD889, L"highlight"};
  const State pressed{Picture::Pressed, 0xD1CCC1, L"pressed"};
  Pixels sheet;
  for (Command* button : {&d.Cmd_OK, &d.Cmd_Can}) {
    SCOPED_TRACE(testing::Message() << (button == &d.Cmd_OK ? "OK" : "Cancel"));
    const HWND b = button->hWnd();
    SetFocus(d.VS_Den.hWnd());
    // Each state reached as a user reaches it; no message is pumped in
    // between, so the pointer timer leaves every face as it is.
    std::vector<std::pair<State, Pixels>> faces;
    const auto take = [&](const State& s) {
      ASSERT_EQ(button->LastPicture(), s.picture);
      UpdateWindow(b);
      faces.emplace_back(s, wintest::OfWindow(b));
    };
    take(normal);
    SendMessageW(b, WM_SETFOCUS, 0, 0);
    take(selected);
    SendMessageW(b, WM_KILLFOCUS, 0, 0);
    SendMessageW(b, WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    take(highLight);
    SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    take(pressed);
    ReleaseCapture();
    SetFocus(d.VS_Den.hWnd());

    int normalDepth[4] = {};
    for (const auto& [state, face] : faces) {
      SCOPED_TRACE(rt::Narrow(state.name));
      EXPECT_NEAR(face.Width, 89 * Scale(), 0.5);
      EXPECT_NEAR(face.Height, 25 * Scale(), 0.5);
      const rt::OwnedBitmap bitmap = rt::LoadFaceBitmap(state.picture, rt::Screen::Dpi());
      ASSERT_TRUE(bitmap);
      const Pixels skin = wintest::OfBitmap(bitmap.Get());
      // The corners are the picture's own, unscaled.
      for (int y = 0; y < corner; ++y) {
        for (int x = 0; x < corner; ++x) {
          const int fr = face.Width - corner + x;
          const int fb = face.Height - corner + y;
          const int sr = skin.Width - corner + x;
          const int sb = skin.Height - corner + y;
          ASSERT_EQ(face.At(x, y), skin.At(x, y)) << "top left " << x << "," << y;
          ASSERT_EQ(face.At(fr, y), skin.At(sr, y)) << "top right " << x << "," << y;
          ASSERT_EQ(face.At(x, fb), skin.At(x, sb)) << "bottom left " << x << "," << y;
          ASSERT_EQ(face.At(fr, fb), skin.At(sr, sb)) << "bottom right " << x << "," << y;
        }
      }
      EXPECT_TRUE(FrameRunsRound(face, skin, corner));
      // The state's colour on the band's innermost row, exactly as drawn.
      EXPECT_EQ(face.At(face.Width / 2, corner - 1), state.innerRing)
          << std::hex << face.At(face.Width / 2, corner - 1);
      // Pressed: the whole frame one design pixel further in on every side.
      for (const Side side : kSides) {
        const int depth = OutlineMiddle(Across(face, side, Length(face, side) / 2, corner));
        if (state.picture == Picture::Normal) {
          normalDepth[static_cast<int>(side)] = depth;
        } else if (state.picture == Picture::Pressed) {
          const double inset = (depth - normalDepth[static_cast<int>(side)]) / 2.0;
          EXPECT_GE(inset, std::floor(Scale())) << static_cast<int>(side);
          EXPECT_LE(inset, std::ceil(Scale())) << static_cast<int>(side);
        }
      }
    }
    // Side by side on a white sheet, four faces a row, one row a button.
    const int gap = Scaled(8);
    const int fw = faces.front().second.Width;
    const int fh = faces.front().second.Height;
    if (sheet.Data.empty()) {
      sheet = Pixels{
          gap + 4 * (fw + gap), gap + 2 * (fh + gap),
          std::vector<std::uint32_t>(
              static_cast<std::size_t>(gap + 4 * (fw + gap)) * (gap + 2 * (fh + gap)), 0xFFFFFF)};
    }
    const int row = button == &d.Cmd_OK ? 0 : 1;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const Pixels& face = faces[i].second;
      for (int y = 0; y < face.Height; ++y) {
        for (int x = 0; x < face.Width; ++x) {
          const int sx = gap + static_cast<int>(i) * (fw + gap) + x;
          const int sy = gap + row * (fh + gap) + y;
          sheet.Data[static_cast<std::size_t>(sy) * sheet.Width + sx] = face.At(x, y);
        }
      }
    }
  }
  SavePicture(sheet, L"buttons");
}

// --- A change of scale --------------------------------------------------------

int Mismatches(const Pixels& a, const Pixels& b) {
  if (a.Width != b.Width || a.Height != b.Height) {
    return -1;
  }
  int wrong = 0;
  for (std::size_t i = 0; i < a.Data.size(); ++i) {
    wrong += a.Data[i] != b.Data[i] ? 1 : 0;
  }
  return wrong;
}

// Two pictures side by side on a white sheet.
Pixels SideBySide(const Pixels& left, const Pixels& right) {
  const int gap = 16;
  Pixels sheet{
      left.Width + right.Width + 3 * gap, std::max(left.Height, right.Height) + 2 * gap, {}};
  sheet.Data.assign(static_cast<std::size_t>(sheet.Width) * sheet.Height, 0xFFFFFF);
  int x0 = gap;
  for (const Pixels* p : {&left, &right}) {
    for (int y = 0; y < p->Height; ++y) {
      for (int x = 0; x < p->Width; ++x) {
        sheet.Data[static_cast<std::size_t>(gap + y) * sheet.Width + x0 + x] = p->At(x, y);
      }
    }
    x0 += p->Width + gap;
  }
  return sheet;
}

// An icon's or a pointer's width, from its mask; 0 for none.
int IconWidth(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || GetIconInfo(icon, &info) == FALSE) {
    return 0;
  }
  BITMAP mask{};
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) {
    DeleteObject(info.hbmColor);
  }
  return mask.bmWidth;
}

// What the system sends when the window comes onto a monitor at `dpi`: the
// DPI, and the rectangle the window is to take there.
void ChangeScale(const Marzul_P& d, int dpi, RECT suggested) {
  SendMessageW(d.hWnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  ShownWithItsSample(d);
}

// Wine gives every window the system's DPI, so the change is sent. Each run
// opens the dialog at its own DPI, changes it to every other scale and back:
// the change back must give, pixel for pixel, the dialog as it opened, here
// where a dialog opens at that DPI. The run at 96 so checks that the dialog
// goes back exactly to 96 from each scale, the run at N that a change from
// each scale (96 among them) to N gives the dialog opened at N.
TEST_F(ScaledDialog, AChangeOfScaleLaysTheDialogOutAsOneOpenedThere) {
  Marzul_P& d = *dialog_;
  const int dpi = rt::Screen::Dpi();
  // The sample centred, then the pointer off the dialog: no face lit.
  POINT centre{static_cast<LONG>(d.Display.ScaleWidth() / 2),
               static_cast<LONG>(d.Display.ScaleHeight() / 2)};
  ClientToScreen(d.Display.hWnd(), &centre);
  wintest::MoveMouse(centre);
  wintest::MoveMouse(POINT{0, 0});
  // The buttons' pointer timers see the pointer gone.
  const auto unlit = [&] {
    return std::ranges::all_of(std::array<const Command*, 2>{&d.Cmd_OK, &d.Cmd_Can},
                               [](const Command* b) {
                                 return b->FaceState() != torvane::StateHighLight &&
                                        b->FaceState() != torvane::StateHighLightSelect;
                               });
  };
  wintest::Pump(10000, unlit);
  ASSERT_TRUE(unlit()) << "a face stays lit with the pointer off the dialog";
  ShownWithItsSample(d);
  RECT opened{};
  GetWindowRect(d.hWnd(), &opened);
  const Pixels fresh = ClientOnScreen(d.hWnd());
  for (const int other : {96, 120, 144, 168, 192}) {
    if (other == dpi) {
      continue;
    }
    SCOPED_TRACE(testing::Message() << "by " << other << " DPI");
    const auto there = [&](double pixels) {
      return static_cast<int>(std::lround(pixels * other / 96.0));
    };
    // At the screen's top left, where even the largest fits on the screen.
    const RECT suggested{0, 0, MulDiv(opened.right - opened.left, other, dpi),
                         MulDiv(opened.bottom - opened.top, other, dpi)};
    ChangeScale(d, other, suggested);
    RECT outer{};
    GetWindowRect(d.hWnd(), &outer);
    EXPECT_TRUE(EqualRect(&outer, &suggested) != FALSE);

    // At that scale: the controls' rectangles, the fonts, the pictures drawn
    // for it and the sample's centre.
    for (const auto& [window, design] : {std::pair{d.Display.hWnd(), dialoglayout::kDisplay},
                                         std::pair{d.VS_Den.hWnd(), dialoglayout::kDensitySpinner},
                                         std::pair{d.Cmd_Can.hWnd(), dialoglayout::kCancel},
                                         std::pair{d.Cmd_OK.hWnd(), dialoglayout::kOk}}) {
      const RECT r = InClient(d.hWnd(), window);
      EXPECT_EQ(r.left, there(design.Left)) << design.Left;
      EXPECT_EQ(r.top, there(design.Top)) << design.Left;
      EXPECT_EQ(r.right - r.left, there(design.Width)) << design.Left;
      EXPECT_EQ(r.bottom - r.top, there(design.Height)) << design.Left;
    }
    LOGFONTW lf{};
    GetObjectW(d.lbl.at(0).GetFont()->Handle(other), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -there(13));
    EXPECT_EQ(d.lbl.at(0).PixelRect().top, there(280));
    EXPECT_EQ(Mismatches(wintest::OfImage(d.Display.Picture()),
                         wintest::OfBitmap(rt::LoadSampleBitmap(other).Get())),
              0);
    EXPECT_EQ(d.SampleX(), there(160));
    EXPECT_EQ(d.SampleY(), there(120));
    EXPECT_EQ(IconWidth(reinterpret_cast<HICON>(SendMessageW(d.hWnd(), WM_GETICON, ICON_BIG, 0))),
              there(32));
    EXPECT_EQ(IconWidth(d.lbl_URL.MouseIcon()), there(32));
    const Pixels normal = wintest::OfBitmap(rt::LoadFaceBitmap(Picture::Normal, other).Get());
    const Pixels cancel = wintest::OfWindow(d.Cmd_Can.hWnd());
    EXPECT_EQ(Across(cancel, Side::Left, cancel.Height / 2, there(4)),
              Across(normal, Side::Left, normal.Height / 2, there(4)));
    if (dpi == 96 && (other == 144 || other == 192)) {
      SavePicture(ClientOnScreen(d.hWnd()), L"changed_to_" + std::to_wstring(other) + L"_at");
    }

    ChangeScale(d, dpi, opened);
    const Pixels back = ClientOnScreen(d.hWnd());
    EXPECT_EQ(Mismatches(back, fresh), 0);
    if (other == 96) {
      SavePicture(SideBySide(fresh, back), L"opened_and_changed_from_96_to");
    }
  }
}

// --- The preview ------------------------------------------------------------

TEST(ScaledPreview, TheStillFillsAnAreaOfItsScaledSizeExactly) {
  const rt::OwnedBitmap picture = rt::LoadPreviewBitmap(rt::Screen::Dpi());
  ASSERT_TRUE(picture);
  const Pixels still = wintest::OfBitmap(picture.Get());
  const int w = Scaled(152);
  const int h = Scaled(112);
  ASSERT_EQ(still.Width, w);
  ASSERT_EQ(still.Height, h);
  struct Case {
    int width, height;
  };
  // The area the display settings give at this scale, larger ones (the
  // form's black beyond the still) and a smaller one (the still cut off).
  for (const Case c : {Case{w, h}, Case{w + 30, h + 20}, Case{Scaled(200), Scaled(150)},
                       Case{Scaled(100), Scaled(80)}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    wintest::HostArea host(c.width, c.height);
    auto preview = PlacePreview(host.Area());
    ASSERT_NE(preview, nullptr);
    wintest::PumpUntilIdle();
    RedrawWindow(preview->hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const RECT bounds = preview->Img_Prev.Bounds();
    EXPECT_EQ(bounds.right, c.width);
    EXPECT_EQ(bounds.bottom, c.height);
    const Pixels shown = wintest::OfWindow(preview->hWnd());
    ASSERT_EQ(shown.Width, c.width);
    ASSERT_EQ(shown.Height, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const std::uint32_t want = (x >= w || y >= h) ? 0U : still.At(x, y);
        wrong += shown.At(x, y) != want ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
    if (c.width == w) {
      SavePicture(shown, L"preview");
    }
  }
}

}  // namespace
