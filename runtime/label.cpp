#include "runtime/label.h"

#include <algorithm>
#include <utility>

#include "runtime/owned.h"
#include "runtime/window_dpi.h"

namespace rt {
namespace {

// Values from 0x80000000 up name system colours.
COLORREF ColourOf(COLORREF colour) {
  return (colour & 0x80000000U) != 0 ? GetSysColor(static_cast<int>(colour & 0xFFU)) : colour;
}

UINT FormatOf(int alignment) {
  const UINT align = alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : DT_LEFT;
  // A label always breaks its text at its width; only the first lines that
  // fit its height show.
  return align | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
}

}  // namespace

Label::Label() = default;

Label::~Label() {
  if (font_ && fontListener_ != 0) {
    font_->RemoveListener(fontListener_);
  }
}

void Label::SetCaption(const std::wstring& caption) {
  Invalidate();
  caption_ = caption;
  FitToText();
  Invalidate();
}

void Label::SetFont(std::shared_ptr<Font> font) {
  if (font_ && fontListener_ != 0) {
    font_->RemoveListener(fontListener_);
    fontListener_ = 0;
  }
  Invalidate();
  font_ = std::move(font);
  ListenToFont();
  FitToText();
  Invalidate();
}

void Label::ListenToFont() {
  if (font_) {
    fontListener_ = font_->AddListener([this] {
      Invalidate();
      FitToText();
      Invalidate();
    });
  }
}

bool Label::SetForeColor(COLORREF colour) {
  const bool plain = (colour & 0xFF000000U) == 0;
  const bool system = (colour & 0xFFFFFF00U) == 0x80000000U && (colour & 0xFFU) <= COLOR_MENUBAR;
  if (!plain && !system) {
    return false;
  }
  foreColor_ = colour;
  Invalidate();
  return true;
}

void Label::SetBackColor(COLORREF colour) {
  backColor_ = colour;
  Invalidate();
}

void Label::SetBackStyle(int style) {
  backStyle_ = style == 0 ? 0 : 1;
  Invalidate();
}

void Label::SetContrastColour(std::optional<COLORREF> colour) {
  if (colour != contrastColour_) {
    contrastColour_ = colour;
    Invalidate();
  }
}

void Label::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Invalidate();
}

void Label::SetVisible(bool visible) {
  Invalidate();
  visible_ = visible;
  Invalidate();
}

void Label::SetAlignment(int alignment) {
  alignment_ = alignment;
  Invalidate();
}

void Label::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  FitToText();
  Invalidate();
}

void Label::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
  Invalidate();
}

void Label::SetLeft(float twips) { Move(twips, top_, width_, height_); }
void Label::SetTop(float twips) { Move(left_, twips, width_, height_); }
void Label::SetWidth(float twips) { Move(left_, top_, twips, height_); }
void Label::SetHeight(float twips) { Move(left_, top_, width_, twips); }

void Label::Move(float left, float top, float width, float height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) {
    return;
  }
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
}

void Label::AttachTo(HWND container) {
  container_ = container;
  FitToText();
  Invalidate();
}

RECT Label::PixelRect() const {
  const torvane::DisplayScale scale = ScaleOf(container_);
  return RECT{scale.Pixels(left_), scale.Pixels(top_), scale.Pixels(left_ + width_),
              scale.Pixels(top_ + height_)};
}

HGDIOBJ Label::FontFor(int dpi) const {
  return font_ ? font_->Handle(dpi) : GetStockObject(DEFAULT_GUI_FONT);
}

void Label::Invalidate() const {
  if (container_ != nullptr) {
    const RECT r = PixelRect();
    InvalidateRect(container_, &r, FALSE);
  }
}

void Label::FitToText() {
  if (!autoSize_) {
    return;
  }
  const WindowDc dc(container_);
  if (!dc) {
    return;
  }
  const torvane::DisplayScale scale = ScaleOf(container_);
  const Selection font(dc.Get(), FontFor(scale.Dpi));
  RECT r = PixelRect();
  UINT format = FormatOf(alignment_) | DT_CALCRECT;
  if (!wordWrap_) {
    // Without word wrap the label grows sideways to one line.
    format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE;
  }
  DrawTextW(dc.Get(), caption_.c_str(), static_cast<int>(caption_.size()), &r, format);
  width_ = static_cast<float>(scale.Twips(r.right - r.left));
  height_ = static_cast<float>(scale.Twips(r.bottom - r.top));
}

void Label::Paint(HDC dc) const {
  if (!visible_) {
    return;
  }
  RECT r = PixelRect();
  if (backStyle_ != 0) {
    SetDCBrushColor(dc, ColourOf(backColor_));
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, FontFor(ScaleOf(container_).Dpi));
  SetBkMode(dc, TRANSPARENT);
  const UINT format = FormatOf(alignment_);
  const int length = static_cast<int>(caption_.size());
  if (contrastColour_) {
    SetTextColor(dc, ColourOf(*contrastColour_));
    DrawTextW(dc, caption_.c_str(), length, &r, format);
  } else if (enabled_) {
    SetTextColor(dc, ColourOf(foreColor_));
    DrawTextW(dc, caption_.c_str(), length, &r, format);
  } else {
    // Greyed as the system draws disabled text: a light copy one pixel down
    // and right, the grey text over it.
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(dc, caption_.c_str(), length, &shifted, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, caption_.c_str(), length, &r, format);
  }
  RestoreDC(dc, saved);
}

void LightweightLabels::SetContainer(HWND container) {
  container_ = container;
  for (Label* label : labels_) {
    label->AttachTo(container_);
  }
}

void LightweightLabels::Add(Label& label) {
  if (std::find(labels_.begin(), labels_.end(), &label) == labels_.end()) {
    labels_.push_back(&label);
  }
  label.AttachTo(container_);
}

void LightweightLabels::Remove(const Label& label) {
  labels_.erase(std::remove(labels_.begin(), labels_.end(), &label), labels_.end());
  if (pressed_ == &label) {
    pressed_ = nullptr;
  }
}

void LightweightLabels::Paint(HDC dc) const {
  for (const Label* label : labels_) {
    label->Paint(dc);
  }
}

Label* LightweightLabels::At(POINT pixel) const {
  // The last one painted lies on top.
  const auto found = std::find_if(labels_.rbegin(), labels_.rend(), [pixel](const Label* label) {
    const RECT r = label->PixelRect();
    return label->Visible() && PtInRect(&r, pixel) != FALSE;
  });
  return found != labels_.rend() ? *found : nullptr;
}

bool LightweightLabels::RouteMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  MouseArgs args;
  bool down = false;
  bool up = false;
  if (!MouseArgsOf(message, wParam, lParam, args, down, up)) {
    return false;
  }
  const POINT pixel{static_cast<LONG>(args.X), static_cast<LONG>(args.Y)};
  if (!down && !up && (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
    pressed_ = nullptr;  // released where the container did not see it
  }
  Label* label = pressed_ != nullptr ? pressed_ : At(pixel);
  if (label == nullptr) {
    return false;
  }
  const RECT r = label->PixelRect();
  const bool over = PtInRect(&r, pixel) != FALSE;
  args.X -= static_cast<float>(r.left);
  args.Y -= static_cast<float>(r.top);
  if (down) {
    pressed_ = label;
    if (label->MouseDown) {
      label->MouseDown(args);
    }
  } else if (up) {
    // The press ends with the last button up; the label keeps it until then.
    const bool pressedHere = pressed_ == label;
    const WPARAM others = wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    if (others == 0) {
      pressed_ = nullptr;
    }
    // Copies, since a handler may take the label away.
    const auto mouseUp = label->MouseUp;
    const auto click = label->Click;
    if (mouseUp) {
      mouseUp(args);
    }
    if (args.Button == 1 && pressedHere && over && click) {
      click();
    }
  } else if (label->MouseMove) {
    label->MouseMove(args);
  }
  return true;
}

bool LightweightLabels::OnSetCursor(LPARAM lParam) const {
  if (LOWORD(lParam) != HTCLIENT) {
    return false;
  }
  POINT pointer{};
  GetCursorPos(&pointer);
  ScreenToClient(container_, &pointer);
  const Label* label = At(pointer);
  if (label == nullptr || label->MouseIcon() == nullptr) {
    return false;
  }
  SetCursor(label->MouseIcon());
  return true;
}

}  // namespace rt
