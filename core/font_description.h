// A font as a value: what a property bag stores and what a font object is
// made from. No Windows header, so the bag's rules are tested natively.
#pragma once

#include <cstdint>
#include <string>

namespace torvane {

struct FontDescription {
  std::wstring Name;
  float Size = 0.0F;  // points
  std::int16_t Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  std::int16_t Charset = 0;

  // Bold is the weight: 700 and up when set, 400 when cleared.
  bool Bold() const { return Weight >= 550; }

  friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

// The fonts of the dialog's design: "ＭＳ Ｐゴシック" 9.75 pt, normal weight,
// Shift-JIS.
FontDescription DesignFontDescription();

}  // namespace torvane
