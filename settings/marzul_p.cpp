#include "settings/marzul_p.h"

#include <string>
#include <utility>

#include "core/conversions.h"
#include "core/property_bag.h"
#include "runtime/app_screen.h"
#include "runtime/font.h"
#include "runtime/high_contrast.h"
#include "runtime/resources.h"
#include "runtime/system_api.h"
#include "runtime/text.h"
#include "runtime/window_dpi.h"
#include "settings/dialog_logic.h"
#include "settings/sample_frame_copy.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kCentred = 2;
constexpr int kDefaultPointer = 0;
constexpr int kHourglass = 11;

// What a screen reader calls the sample.
constexpr wchar_t kSampleName[] = L"見本";

// The design's 32 x 32 icon at DPI / 96.
rt::OwnedIcon DialogIcon(int dpi) {
  return rt::LoadDialogIcon(MulDiv(32, dpi, torvane::kDesignDpi));
}

rt::FormDesign DialogDesign(int dpi) {
  rt::FormDesign design;
  design.Caption = kSettingsTitle;
  design.Border = rt::BorderStyle::FixedSingle;
  design.BackColour = RGB(0x80, 0x80, 0x80);
  design.PersistentDrawing = true;
  design.ControlBox = true;
  design.ClientWidth = 5595.0;
  design.ClientHeight = 5280.0;
  design.Icon = DialogIcon(dpi);
  return design;
}

// What the form keeps for each button between design and run time: the
// caption and the font, every other property at its default.
torvane::PropertyBag StoredButton(const wchar_t* caption) {
  torvane::PropertyBag bag;
  bag.Set("Caption", std::wstring(caption));
  bag.Set("Font", torvane::DesignFontDescription());
  return bag;
}

}  // namespace

DialogPictures::DialogPictures(int dpi) : Hand(rt::LoadHandCursor(dpi)) {}

// The form opens on the primary monitor, at its scale.
Marzul_P::Marzul_P(const DialogStart& start)
    : DialogPictures(rt::DpiAtPoint(POINT{0, 0})),
      rt::Form(DialogDesign(rt::DpiAtPoint(POINT{0, 0}))),
      Timer1([this] { Timer1_Timer(); }, 20),
      Start_(start) {
  for (const int index : {0, 1, 9}) {
    lbl.try_emplace(index);
  }
}

Marzul_P::~Marzul_P() {
  Timer1.SetEnabled(false);
  // The labels go before the form's window: it must not paint them then.
  for (const rt::Label* label : {&lbl_URL, &lbl.at(0), &lbl_Den, &lbl.at(1), &lbl.at(9)}) {
    RemoveLabel(*label);
  }
}

void Marzul_P::CreateLabel(rt::Label& label, float left, float top, float width, float height,
                           const std::wstring& caption, int alignment, bool autoSize) {
  label.SetFont(rt::Font::Design());
  label.SetForeColor(kWhite);
  label.SetBackStyle(0);
  label.SetAlignment(alignment);
  label.Move(left, top, width, height);
  label.SetCaption(caption);
  AddLabel(label);
  label.SetAutoSize(autoSize);
  Controls_.push_back(&label);
}

std::vector<rt::Label*> Marzul_P::TextLabels() {
  return {&lbl_URL, &lbl.at(0), &lbl_Den, &lbl.at(1)};
}

std::vector<rt::AccessiblePart> Marzul_P::AccessibleParts() const {
  std::vector<rt::AccessiblePart> parts;
  for (const rt::Control* control : Controls_) {
    const auto* label = dynamic_cast<const rt::Label*>(control);
    if (label != nullptr && label->Visible() && !label->Caption().empty()) {
      parts.push_back({label->Caption(), ROLE_SYSTEM_STATICTEXT, label->PixelRect()});
    }
  }
  return parts;
}

std::optional<LRESULT> Marzul_P::Form_GetObject(WPARAM wParam, LPARAM lParam) {
  return accessible_.Answer(hWnd(), wParam, lParam);
}

void Marzul_P::ApplyContrast() {
  highContrast_ = rt::HighContrastOn();
  const std::optional<COLORREF> text =
      highContrast_ ? std::optional<COLORREF>(rt::SystemColour(COLOR_WINDOWTEXT)) : std::nullopt;
  for (rt::Label* label : TextLabels()) {
    label->SetContrastColour(text);
  }
}

// Redrawn at once, whichever way high contrast went.
void Marzul_P::Form_SystemColoursChange() {
  ApplyContrast();
  Form_Resize();
  Cmd_OK.SystemColoursChanged();
  Cmd_Can.SystemColoursChanged();
  RedrawWindow(hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Created in tab order, so the windows' z-order is the order Tab walks.
void Marzul_P::CreateControls() {
  highContrast_ = rt::HighContrastOn();
  Display.Create(hWnd(), 360, 360, 4800, 3600);
  Display.MouseMove = [this](const rt::MouseArgs& args) { Display_MouseMove(args); };
  Display.Describe({kSampleName, ROLE_SYSTEM_GRAPHIC});

  CreateLabel(lbl_URL, 360, 4800, 3105, 195, kMakerAddress, 0, true);
  lbl_URL.GetFont()->SetUnderline(true);
  lbl_URL.SetMouseIcon(Hand.Get());
  lbl_URL.Click = [this] { lbl_URL_Click(); };

  Master.Create(hWnd(), 5940, 360, 4800, 3600);
  // Never seen, but a window: a screen reader is told so.
  Master.Describe({std::nullopt, std::nullopt, STATE_SYSTEM_INVISIBLE});
  LoadSamplePicture();

  Cmd_OK.Create(hWnd(), 3840, 4620, 1335, 375);
  Cmd_OK.ReadProperties(StoredButton(L"設定"));
  Cmd_OK.Click = [this] { Cmd_OK_Click(); };
  Controls_.push_back(&Cmd_OK);

  Cmd_Can.Create(hWnd(), 3840, 4140, 1335, 375);
  Cmd_Can.ReadProperties(StoredButton(L"ｷｬﾝｾﾙ"));
  Cmd_Can.Click = [this] { Cmd_Can_Click(); };
  Controls_.push_back(&Cmd_Can);

  CreateLabel(lbl.at(0), 360, 4200, 1575, 195, L"次元密度", kCentred, false);

  VS_Den.Create(hWnd(), 2100, 4140, 435, 375);
  VS_Den.SetRange(torvane::kSpinnerMin, torvane::kSpinnerMax);
  VS_Den.SetSmallChange(1);
  VS_Den.SetLargeChange(1);
  VS_Den.SetValue(10);
  VS_Den.Change = [this] { VS_Den_Change(); };
  VS_Den.SetAccessibleName(lbl.at(0).Caption());
  Controls_.push_back(&VS_Den);

  CreateLabel(lbl_Den, 2580, 4200, 255, 195, L"9", kCentred, false);
  CreateLabel(lbl.at(1), 2880, 4200, 540, 195, L"↓high", 0, true);
  // Element 9 belongs to the array but has no place on the form.
  CreateLabel(lbl.at(9), 0, 0, 0, 0, L"", 0, false);
  lbl.at(9).SetVisible(false);
  ApplyContrast();
}

void Marzul_P::Form_Load() {
  SetWidth(torvane::kDialogOuterWidth);
  SetHeight(torvane::kDialogOuterHeight);

  // The screen's size in the dialog's own twips, like its Width and Height.
  const torvane::DialogPosition place = torvane::DialogPlacement(
      rt::PixelsToTwips(hWnd(), GetSystemMetrics(SM_CXSCREEN)),
      rt::PixelsToTwips(hWnd(), GetSystemMetrics(SM_CYSCREEN)), Width(), Height());
  Move(place.Left ? *place.Left : Left(), place.Top ? *place.Top : Top());

  PrepareButtons(*this, true, true);
  StartSample();

  // A stored density outside the range shows, and saves, the nearest limit.
  VS_Den.SetValue(torvane::SpinnerValueFor(Start_.Density));
  lbl_Den.SetCaption(rt::Widen(torvane::PlainNumberText(VS_Den.Value())));

  // Before the watch: the display's present state comes first, and an
  // already dark display stops the sample at once.
  Timer1.SetEnabled(true);
  WatchDisplayState();

  POINT pointer{};
  if (rt::System().GetCursorPos(&pointer)) {
    if (const auto x = torvane::RoundToInt16(pointer.x)) {
      *Start_.AnimPointX = *x;
    }
    if (const auto y = torvane::RoundToInt16(pointer.y)) {
      *Start_.AnimPointY = *y;
    }
  } else {
    *Start_.AnimPointX = 0;
    *Start_.AnimPointY = 0;
  }
  Start_.AnimateOpen(hWnd());
  rt::Screen::SetMousePointer(kDefaultPointer);
}

void Marzul_P::Form_Resize() {
  if (highContrast_) {
    RECT all{0, 0, FormImage().Width(), FormImage().Height()};
    FillRect(hDC(), &all, GetSysColorBrush(COLOR_WINDOW));
    InvalidateRect(hWnd(), nullptr, FALSE);
    return;
  }
  const int width = static_cast<int>(ScaleWidth());
  for (const torvane::GradientRow& row : torvane::BackgroundGradient(ScaleHeight())) {
    Line(0, row.Y, width, row.Y, RGB(row.Red, row.Green, row.Blue));
  }
}

// Everything as a dialog opened at the new scale has it; the sample's point
// stays on the same place of the picture and the spinner keeps its value.
void Marzul_P::Form_ScaleChanged(const torvane::DisplayScale& from) {
  const torvane::DisplayScale to = rt::ScaleOf(hWnd());
  SetIcon(DialogIcon(to.Dpi));
  const rt::OwnedCursor replaced = std::exchange(Hand, rt::LoadHandCursor(to.Dpi));
  lbl_URL.SetMouseIcon(Hand.Get());

  Display.Move(360, 360, 4800, 3600);
  Master.Move(5940, 360, 4800, 3600);
  LoadSamplePicture();
  ShowFirstFrame();
  SampleX_ = to.FromScale(from, SampleX_);
  SampleY_ = to.FromScale(from, SampleY_);

  VS_Den.Rescale();
  Cmd_OK.Rescale();
  Cmd_Can.Rescale();
}

void Marzul_P::Form_Unload(int& /*cancel*/) {
  Timer1.SetEnabled(false);
  Start_.AnimateClose(hWnd());
}

void RectangleShape::Paint(HDC dc, const torvane::DisplayScale& scale) const {
  const rt::Selection pen(dc, GetStockObject(DC_PEN));
  const rt::Selection brush(dc, GetStockObject(NULL_BRUSH));
  SetDCPenColor(dc, BorderColor);
  Rectangle(dc, scale.Pixels(Left), scale.Pixels(Top), scale.Pixels(Left + Width),
            scale.Pixels(Top + Height));
}

void Marzul_P::PaintLightweight(HDC dc) {
  RectangleShape shape = Shape1;
  if (highContrast_) {
    shape.BorderColor = GetSysColor(COLOR_WINDOWTEXT);
  }
  shape.Paint(dc, rt::ScaleOf(hWnd()));
}

void Marzul_P::LoadSamplePicture() {
  const rt::OwnedBitmap sample = rt::LoadSampleBitmap(rt::ScaleOf(hWnd()).Dpi);
  Master.SetPictureCopy(sample.Get());
}

// The whole sample picture, which every later Cls restores.
void Marzul_P::ShowFirstFrame() {
  const auto width = torvane::RoundToInt32(Display.ScaleWidth());
  const auto height = torvane::RoundToInt32(Display.ScaleHeight());
  if (width && height) {
    BitBlt(Display.hDC(), 0, 0, *width, *height, Master.hDC(), 0, 0, SRCCOPY);
  }
  Display.SetPictureFromImage();
}

void Marzul_P::StartSample() {
  ShowFirstFrame();
  *Start_.ZoomPercent = 100;
  if (const auto x = torvane::SampleCentre(Display.ScaleWidth())) {
    SampleX_ = *x;
  }
  if (const auto y = torvane::SampleCentre(Display.ScaleHeight())) {
    SampleY_ = *y;
  }
}

void Marzul_P::Display_MouseMove(const rt::MouseArgs& args) {
  if (const auto x = torvane::RoundToInt32(args.X)) {
    SampleX_ = *x;
  }
  if (const auto y = torvane::RoundToInt32(args.Y)) {
    SampleY_ = *y;
  }
}

void Marzul_P::Timer1_Timer() {
  const torvane::PixelRect master{0, 0, Master.Image().Width(), Master.Image().Height()};
  rt::WarpFrameCopy(Display, Master.hDC(), master, SampleX_, SampleY_, *Start_.ZoomPercent);
}

void Marzul_P::VS_Den_Change() {
  lbl_Den.SetCaption(rt::Widen(torvane::PlainNumberText(VS_Den.Value())));
}

void Marzul_P::Cmd_OK_Click() {
  const std::string value = torvane::SignedNumberText(VS_Den.Value());
  Start_.SaveDensity(value);
  // Where neither the program's folder nor the user's can be written,
  // closing as if saved would lose the choice without a word.
  if (!torvane::SameStoredValue(value, Start_.StoredDensity())) {
    MessageBoxW(hWnd(), L"設定を保存できませんでした。", L"Torvane", MB_OK | MB_ICONWARNING);
  }
  Unload();
}

void Marzul_P::Cmd_Can_Click() { Unload(); }

// Enter clicks the focused button, else the default one, OK; Esc clicks
// Cancel. Each leaves the dialog as a click on that button does.
void Marzul_P::Form_DialogKey(int key) {
  Command& pressed = key == VK_ESCAPE ? Cmd_Can : (GetFocus() == Cmd_Can.hWnd() ? Cmd_Can : Cmd_OK);
  pressed.Invoke();
}

void Marzul_P::lbl_URL_Click() {
  rt::Screen::SetMousePointer(kHourglass);
  rt::System().ShellExecuteW(hWnd(), L"open", lbl_URL.Caption().c_str(), L"", L"", SW_SHOWNORMAL);
  rt::Screen::SetMousePointer(kDefaultPointer);
}

void Marzul_P::PrepareButtons(Marzul_P& form, bool initialise, bool enable) {
  for (rt::Control* control : form.Controls()) {
    if (dynamic_cast<Command*>(control) == nullptr) {
      continue;
    }
    if (initialise) {
      control->CallByName("Initialize");
    } else {
      control->LetByName("Enabled", enable);
    }
  }
}

void Marzul_P::RestoreFocus() {
  HWND target = lastFocus_;
  if (target == nullptr || !IsWindow(target) || !IsChild(hWnd(), target)) {
    target = GetNextDlgTabItem(hWnd(), nullptr, FALSE);
  }
  if (target != nullptr) {
    SetFocus(target);
  }
}

// The sample's point and first frame stay as they are, so it goes on from
// the frame it showed last.
void Marzul_P::Form_DisplayStateChange(bool shows) { Timer1.SetEnabled(shows); }

// The focus stays with the controls, as in a dialog: the first tab stop at
// first, afterwards the control that had it.
void Marzul_P::Form_Activate() { RestoreFocus(); }

void Marzul_P::Form_Deactivate() {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(hWnd(), focus)) {
    lastFocus_ = focus;
  }
}
