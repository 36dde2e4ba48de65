#include "button/command.h"

#include <utility>

#include "core/conversions.h"
#include "runtime/high_contrast.h"
#include "runtime/system_api.h"
#include "runtime/window_dpi.h"

using torvane::ButtonEvent;
using torvane::Picture;

namespace {

// A plain timer: nothing depends on its precision.
constexpr UINT kPointerInterval = 100;  // ms

// The caption label as designed (twips).
constexpr float kLabelLeft = 0.0F;
constexpr float kLabelTop = 90.0F;
constexpr float kLabelWidth = 1635.0F;
constexpr float kLabelHeight = 195.0F;
constexpr int kCentre = 2;

// What a screen reader offers to do with a push button.
constexpr wchar_t kPressAction[] = L"押す";

int SystemColourIndex(torvane::SystemColour colour) {
  switch (colour) {
    case torvane::SystemColour::ButtonFace:
      return COLOR_BTNFACE;
    case torvane::SystemColour::ButtonText:
      return COLOR_BTNTEXT;
    case torvane::SystemColour::Highlight:
      return COLOR_HIGHLIGHT;
    case torvane::SystemColour::HighlightText:
      return COLOR_HIGHLIGHTTEXT;
    case torvane::SystemColour::GrayText:
      return COLOR_GRAYTEXT;
  }
  return COLOR_BTNFACE;
}

}  // namespace

Command::Command()
    : TmrMouse_([this] { TmrMouse_Timer(); }, kPointerInterval, rt::TimerKind::Plain) {
  LblMsg_.SetCaption(torvane::DesignCaption);
  LblMsg_.SetForeColor(RGB(0, 0, 0));
  LblMsg_.SetFont(rt::Font::Design());
  LblMsg_.Move(kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight);
  LblMsg_.SetAlignment(kCentre);
  LblMsg_.SetWordWrap(true);
  LblMsg_.SetAutoSize(false);
  LblMsg_.SetBackStyle(0);
  // The caption behaves exactly like the rest of the face.
  LblMsg_.MouseDown = [this](const rt::MouseArgs& a) { UserControl_MouseDown(a); };
  LblMsg_.MouseMove = [this](const rt::MouseArgs& a) { UserControl_MouseMove(a); };
  LblMsg_.MouseUp = [this](const rt::MouseArgs& a) { UserControl_MouseUp(a); };
  AddLabel(LblMsg_);
}

Command::~Command() { DestroyQuietly(); }

void Command::UseSkinsFor(int dpi) {
  if (!skins_ || skins_->Dpi() != dpi) {
    skins_ = rt::Skins::For(dpi);
  }
}

bool Command::Create(HWND parent, double left, double top, double width, double height) {
  // The first face is drawn while the window is made, at the form's scale.
  UseSkinsFor(rt::ScaleOf(parent).Dpi);
  return CreateControl(parent, left, top, width, height);
}

void Command::UserControl_ScaleChanged() { UseSkinsFor(rt::ScaleOf(hWnd()).Dpi); }

void Command::Rescale() {
  const Picture shown = lastPicture_;
  rt::UserControl::Rescale();
  if (shown != Picture::None) {
    DrawFace(shown);
  }
}

// --- Face -------------------------------------------------------------------

void Command::DrawFace(Picture picture) {
  gradientReversed_ = torvane::GradientReversedFor(state_.FaceState, gradientReversed_);
  const double w = Width();
  const double h = Height();
  torvane::UpdateFaceEdges(w, h, edges_);
  Cls();
  if (rt::HighContrastOn()) {
    PaintContrastFace();
  } else {
    LblMsg_.SetContrastColour(std::nullopt);
    PaintGradient();
    PaintFrame(skins_ ? skins_->Of(picture) : nullptr);
  }
  Refresh();
  LblMsg_.SetTop(torvane::CaptionTop(h, LblMsg_.Height()));
  LblMsg_.SetLeft(0.0F);
  LblMsg_.SetWidth(static_cast<float>(w));
  lastPicture_ = picture;
  ++drawCount_;
}

// High contrast draws the state (hot, focused, unavailable) rather than the
// picture asked for: the skins' colours are what the theme replaces.
void Command::PaintContrastFace() {
  const torvane::ContrastFace face = torvane::ContrastFaceOf(state_, EnabledFlag_);
  const COLORREF text = GetSysColor(SystemColourIndex(face.Text));
  HDC dc = hDC();
  RECT r{0, 0, Image().Width(), Image().Height()};
  SetDCBrushColor(dc, GetSysColor(SystemColourIndex(face.Fill)));
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, text);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  if (face.FocusRectangle) {
    const int inset = MulDiv(3, rt::ScaleOf(hWnd()).Dpi, torvane::kDesignDpi);
    InflateRect(&r, -inset, -inset);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
  LblMsg_.SetContrastColour(rt::SystemColour(SystemColourIndex(face.Text)));
}

void Command::SystemColoursChanged() {
  if (lastPicture_ != Picture::None) {
    DrawFace(lastPicture_);
  }
}

void Command::PaintFrame(HBITMAP skin) {
  BITMAP bm{};
  if (skin == nullptr || GetObjectW(skin, sizeof bm, &bm) == 0) {
    return;
  }
  // Placed on whole pixels here, where the picture's own size is known.
  SetScaleMode(3);
  for (const auto& piece : torvane::FacePieces(edges_)) {
    const auto pixels = piece ? torvane::PlacePiece(*piece, rt::ScaleOf(hWnd()).TwipsPerPixel(),
                                                    bm.bmWidth, bm.bmHeight)
                              : std::nullopt;
    if (pixels) {
      const torvane::PixelRect& d = pixels->Destination;
      const torvane::PixelRect& s = pixels->Source;
      PaintPicture(skin, d.Left, d.Top, d.Width, d.Height, s.Left, s.Top, s.Width, s.Height);
    }
  }
  SetScaleMode(1);
}

bool Command::PaintGradient() {
  // Every step depends on the one before, so the first failure ends the
  // gradient; the scale goes back to twips whatever happened, so the frame
  // pieces land in their place.
  SetScaleMode(3);
  const auto plan = torvane::PlanGradient(gradientReversed_, ScaleWidth(), ScaleHeight());
  bool filled = false;
  if (plan) {
    TRIVERTEX vertices[2];
    for (std::size_t i = 0; i < 2; ++i) {
      const torvane::GradientVertex& v = plan->Vertices[i];
      vertices[i] = TRIVERTEX{v.X, v.Y, v.Red, v.Green, v.Blue, v.Alpha};
    }
    GRADIENT_RECT rect{plan->UpperLeft, plan->LowerRight};
    // gdi32's own export: msimg32.dll is not a known DLL, and loading it by
    // name would take a same-named file from the program's folder.
    filled = GdiGradientFill(hDC(), vertices, 2, &rect, 1, GRADIENT_FILL_RECT_V) != FALSE;
  }
  // No refresh of its own: DrawFace shows the whole face once, so a face
  // change costs one repaint and the bare gradient never flashes.
  SetScaleMode(1);
  return filled;
}

void Command::UserControl_Resize() { ApplyEnabled(); }

// --- Interaction ------------------------------------------------------------

void Command::Apply(const torvane::Transition& t) {
  state_ = t.After;
  if (t.Drawn != Picture::None) {
    DrawFace(t.Drawn);
  }
  NotifyStates();
  if (t.RaiseClick && Click) {
    // The host's handler may end the control: nothing of it is used after.
    const auto click = Click;
    click();
  }
}

void Command::On(ButtonEvent event) { Apply(torvane::NextState(state_, event, EnabledFlag_)); }

void Command::UserControl_MouseDown(const rt::MouseArgs& args) {
  On(args.Button == 1 ? ButtonEvent::LeftPressed : ButtonEvent::OtherPressed);
}

void Command::UserControl_MouseMove(const rt::MouseArgs&) { On(ButtonEvent::PointerMoved); }

void Command::UserControl_MouseUp(const rt::MouseArgs& args) {
  On(args.Button == 1 ? ButtonEvent::LeftReleased : ButtonEvent::OtherReleased);
}

// Space presses the button as the system's push buttons have it; a held
// key's repeats are no new press.
void Command::UserControl_KeyDown(const rt::KeyArgs& args) {
  if (args.KeyCode == VK_SPACE && !args.Repeat) {
    On(ButtonEvent::SpacePressed);
  }
}

void Command::UserControl_KeyUp(const rt::KeyArgs& args) {
  if (args.KeyCode == VK_SPACE) {
    On(ButtonEvent::SpaceReleased);
  }
}

void Command::Invoke() { On(ButtonEvent::Invoked); }

void Command::UserControl_GotFocus() {
  On(ButtonEvent::FocusArrives);
  rt::NotifyAccessible(EVENT_OBJECT_FOCUS, hWnd());
}

void Command::UserControl_LostFocus() { On(ButtonEvent::FocusLeaves); }

void Command::MouseLeave() { On(ButtonEvent::MouseLeave); }

void Command::TmrMouse_Timer() {
  POINT pointer{};
  rt::System().GetCursorPos(&pointer);
  const HWND under = rt::System().WindowFromPoint(pointer);
  const HWND form = hWnd() != nullptr ? GetParent(hWnd()) : nullptr;
  const auto formHandle =
      form != nullptr ? std::optional<std::uintptr_t>(reinterpret_cast<std::uintptr_t>(form))
                      : std::nullopt;
  if (torvane::PointerHasLeft(reinterpret_cast<std::uintptr_t>(under),
                              reinterpret_cast<std::uintptr_t>(hWnd()), formHandle)) {
    MouseLeave();
  }
}

void Command::ApplyEnabled() {
  if (!EnabledFlag_) {
    DrawFace(Picture::Disable);
    LblMsg_.SetEnabled(false);
  } else {
    DrawFace(Picture::Normal);
    LblMsg_.SetEnabled(true);
  }
}

void Command::ShowNormalFace() {
  if (!EnabledFlag_) {
    return;
  }
  LblMsg_.SetEnabled(true);
  if (FirstRun_ == 0) {
    LblMsg_.SetForeColor(RGB(0, 0, 0));
  }
  DrawFace(Picture::Normal);
}

// --- Properties -------------------------------------------------------------

void Command::Initialize() {
  state_.FaceState = torvane::StateNormal;
  TmrMouse_.SetEnabled(true);
  TmrMouse_.SetInterval(kPointerInterval);
}

// Reading redraws the Normal face of a shown button: hosts read Visible to
// put a button back to rest, and the face follows.
std::uint8_t Command::Visible() {
  if (BackStyle() == 0) {
    return 0;
  }
  ShowNormalFace();
  return 255;
}

void Command::SetVisible(std::uint8_t New_Visible) {
  if (New_Visible == 0) {
    SetBackStyle(0);
  } else {
    SetBackStyle(1);
    ShowNormalFace();
  }
  RaisePropertyChanged("Visible");
}

// Reading redraws the Normal face too, as the other readers do: a host's
// read of a property is how the button learns it is on show again.
std::int32_t Command::FontColour() {
  const auto colour = static_cast<std::int32_t>(LblMsg_.ForeColor());
  ShowNormalFace();
  return colour;
}

void Command::SetFontColour(std::int32_t New_FontColour) {
  if (!LblMsg_.SetForeColor(static_cast<COLORREF>(New_FontColour))) {
    ShowNormalFace();
    return;
  }
  ShowNormalFace();
  RaisePropertyChanged("FontColour");
}

// Reading is what initialises a fresh instance (the host lists it first),
// and it redraws the face for the state read.
std::int16_t Command::Enabled() {
  if (FirstRun_ == 0) {
    ShowNormalFace();
    FirstRun_ = 1;
    EnabledFlag_ = true;
  }
  const std::int16_t result = EnabledFlag_ ? -1 : 0;
  ApplyEnabled();
  return result;
}

void Command::SetEnabled(std::int16_t New_Enabled) {
  EnabledFlag_ = New_Enabled != 0;
  RaisePropertyChanged("Enabled");
  ApplyEnabled();
  NotifyStates();
}

std::wstring Command::Caption() const { return LblMsg_.Caption(); }

void Command::SetCaption(const std::wstring& New_Caption) {
  LblMsg_.SetCaption(New_Caption);
  RaisePropertyChanged("Caption");
  rt::NotifyAccessible(EVENT_OBJECT_NAMECHANGE, hWnd());
}

std::shared_ptr<rt::Font> Command::Font() const { return LblMsg_.GetFont(); }

void Command::SetFont(std::shared_ptr<rt::Font> New_Font) {
  if (New_Font) {
    LblMsg_.SetFont(std::move(New_Font));
  }
  RaisePropertyChanged("Font");
}

torvane::CommandProperties Command::Properties() const {
  torvane::CommandProperties p;
  p.EnabledFlag = EnabledFlag_;
  p.Caption = LblMsg_.Caption();
  p.Font = LblMsg_.GetFont() ? LblMsg_.GetFont()->Description() : torvane::FontDescription{};
  p.FirstRun = FirstRun_;
  p.FontColour = static_cast<std::int32_t>(LblMsg_.ForeColor());
  p.BackStyle = static_cast<std::int16_t>(BackStyle());
  return p;
}

void Command::ReadProperties(const torvane::PropertyBag& bag) {
  torvane::CommandProperties p = Properties();
  const torvane::CommandProperties before = p;
  torvane::ReadCommandProperties(bag, AmbientFont()->Description(), p);
  EnabledFlag_ = p.EnabledFlag;
  LblMsg_.SetCaption(p.Caption);
  if (!LblMsg_.GetFont() || p.Font != before.Font) {
    LblMsg_.SetFont(rt::Font::Create(p.Font));
  }
  FirstRun_ = p.FirstRun;
  LblMsg_.SetForeColor(static_cast<COLORREF>(p.FontColour));
  SetBackStyle(p.BackStyle);
  ShowNormalFace();
  rt::NotifyAccessible(EVENT_OBJECT_NAMECHANGE, hWnd());
  NotifyStates();
}

void Command::WriteProperties(torvane::PropertyBag& bag) {
  const torvane::CommandProperties p = Properties();
  torvane::WriteCommandProperties(bag, AmbientFont()->Description(), p);
  ShowNormalFace();
}

// --- Assistive technology ---------------------------------------------------

void Command::NotifyStates() {
  const torvane::AccessibleStates now = torvane::AccessibleStatesOf(state_, EnabledFlag_);
  if (now != announced_) {
    announced_ = now;
    rt::NotifyAccessible(EVENT_OBJECT_STATECHANGE, hWnd());
  }
}

std::optional<LRESULT> Command::UserControl_GetObject(WPARAM wParam, LPARAM lParam) {
  return accessible_.Answer(hWnd(), wParam, lParam);
}

std::optional<std::wstring> Command::AccessibleName() const { return LblMsg_.Caption(); }

std::optional<LONG> Command::AccessibleRole() const { return ROLE_SYSTEM_PUSHBUTTON; }

std::optional<LONG> Command::AccessibleState() const {
  const torvane::AccessibleStates s = torvane::AccessibleStatesOf(state_, EnabledFlag_);
  LONG bits = 0;
  bits |= s.Focusable ? STATE_SYSTEM_FOCUSABLE : 0;
  bits |= s.Focused ? STATE_SYSTEM_FOCUSED : 0;
  bits |= s.Hot ? STATE_SYSTEM_HOTTRACKED : 0;
  bits |= s.Pressed ? STATE_SYSTEM_PRESSED : 0;
  bits |= s.Unavailable ? STATE_SYSTEM_UNAVAILABLE : 0;
  return bits;
}

std::optional<std::wstring> Command::AccessibleDefaultAction() const {
  return std::wstring(kPressAction);
}

bool Command::DoAccessibleDefaultAction() {
  if (!EnabledFlag_) {
    return false;
  }
  PostDefaultAction();
  return true;
}

// A screen reader's "activate" clicks as Enter on the focused button does.
void Command::UserControl_DefaultAction() { Invoke(); }

bool Command::CallByName(std::string_view member) {
  if (torvane::EqualsIgnoringCase(member, "Initialize")) {
    Initialize();
    return true;
  }
  return false;
}

bool Command::LetByName(std::string_view property, bool value) {
  if (torvane::EqualsIgnoringCase(property, "Enabled")) {
    SetEnabled(value ? -1 : 0);
    return true;
  }
  return false;
}
