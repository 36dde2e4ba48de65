// A font object shared by whoever shows text with it: a label, a button's
// caption. Changing an attribute through any holder changes every holder's
// text at once, since each listens for changes and repaints.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/font_description.h"
#include "runtime/owned.h"

namespace rt {

class Font {
 public:
  explicit Font(torvane::FontDescription description);
  ~Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static std::shared_ptr<Font> Create(const torvane::FontDescription& description);
  // A new object of the design font ("ＭＳ Ｐゴシック", 9.75 pt, 400, charset 128).
  static std::shared_ptr<Font> Design();

  const torvane::FontDescription& Description() const { return description_; }

  const std::wstring& Name() const { return description_.Name; }
  float Size() const { return description_.Size; }
  std::int16_t Weight() const { return description_.Weight; }
  bool Bold() const { return description_.Bold(); }
  void SetBold(bool bold);
  bool Italic() const { return description_.Italic; }
  bool Underline() const { return description_.Underline; }
  void SetUnderline(bool underline);
  bool Strikethrough() const { return description_.Strikethrough; }
  std::int16_t Charset() const { return description_.Charset; }

  // The GDI font for a window at `dpi`, made through CreateFontIndirectW
  // when first asked for and again after a change or at another scale;
  // owned by this object. Without a DPI: at the system's.
  HFONT Handle(int dpi) const;
  HFONT Handle() const;

  // Called after every change of an attribute; the id removes it again.
  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);

 private:
  void Changed();

  torvane::FontDescription description_;
  mutable OwnedFont handle_;
  mutable int handleDpi_ = 0;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
};

// The LOGFONTW of a description at `dpi`.
LOGFONTW LogFontOf(const torvane::FontDescription& description, int dpi);
// The description of a GDI font (a host's font, say) made for `dpi`.
torvane::FontDescription DescriptionOf(HFONT font, int dpi);

}  // namespace rt
