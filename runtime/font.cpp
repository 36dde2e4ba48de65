#include "runtime/font.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "core/display_scale.h"
#include "runtime/app_screen.h"

namespace rt {

LOGFONTW LogFontOf(const torvane::FontDescription& d, int dpi) {
  LOGFONTW lf{};
  // A negative height asks for the character height, as a point size means.
  lf.lfHeight = -torvane::DisplayScale{dpi}.FontPixels(d.Size);
  lf.lfWeight = d.Weight;
  lf.lfItalic = d.Italic ? TRUE : FALSE;
  lf.lfUnderline = d.Underline ? TRUE : FALSE;
  lf.lfStrikeOut = d.Strikethrough ? TRUE : FALSE;
  lf.lfCharSet = static_cast<BYTE>(d.Charset);
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::size_t length = std::min<std::size_t>(d.Name.size(), LF_FACESIZE - 1);
  std::wmemcpy(lf.lfFaceName, d.Name.c_str(), length);
  lf.lfFaceName[length] = L'\0';
  return lf;
}

torvane::FontDescription DescriptionOf(HFONT font, int dpi) {
  LOGFONTW lf{};
  torvane::FontDescription d;
  if (font == nullptr || GetObjectW(font, sizeof lf, &lf) == 0) {
    return d;
  }
  d.Name = lf.lfFaceName;
  const int pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  d.Size = static_cast<float>(torvane::DisplayScale{dpi}.Points(pixels));
  d.Weight = static_cast<std::int16_t>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight);
  d.Italic = lf.lfItalic != 0;
  d.Underline = lf.lfUnderline != 0;
  d.Strikethrough = lf.lfStrikeOut != 0;
  d.Charset = lf.lfCharSet;
  return d;
}

Font::Font(torvane::FontDescription description) : description_(std::move(description)) {}

std::shared_ptr<Font> Font::Create(const torvane::FontDescription& description) {
  return std::make_shared<Font>(description);
}

std::shared_ptr<Font> Font::Design() { return Create(torvane::DesignFontDescription()); }

HFONT Font::Handle(int dpi) const {
  if (!handle_ || handleDpi_ != dpi) {
    const LOGFONTW lf = LogFontOf(description_, dpi);
    handle_.Reset(CreateFontIndirectW(&lf));
    handleDpi_ = dpi;
  }
  return handle_.Get();
}

HFONT Font::Handle() const { return Handle(Screen::Dpi()); }

void Font::Changed() {
  handle_.Reset();
  // A listener may remove itself while it runs.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    listener();
  }
}

void Font::SetBold(bool bold) {
  description_.Weight = bold ? FW_BOLD : FW_NORMAL;
  Changed();
}
void Font::SetUnderline(bool underline) {
  description_.Underline = underline;
  Changed();
}

int Font::AddListener(std::function<void()> listener) {
  const int id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Font::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const auto& entry) { return entry.first == id; }),
                   listeners_.end());
}

}  // namespace rt
