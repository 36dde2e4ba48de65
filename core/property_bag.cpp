/*
 * Converts loosely typed values and stores those that differ from their defaults. The numeric
 * conversions and the mixed-type comparison go through NumberOf, so a Boolean, a number and
 * numeric text follow one rule. WriteProperty asks EqualsDefault whether to store or erase, and
 * ReadProperty fills the gap with the caller's default; the two therefore need the same default
 * for a key, or an omitted value reads back as something else.
 */
#include "core/property_bag.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/conversions.h"

namespace torvane {
namespace {

// A Boolean held as a number is -1 or 0.
constexpr double kTrueNumber = -1.0;

std::optional<double> NumberOfText(const std::wstring& text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (const wchar_t c : text) {
    if (c > 0x7F) {
      return std::nullopt;  // no digit outside ASCII is read as one
    }
    narrow.push_back(static_cast<char>(c));
  }
  // The separator is fixed to a point, so stored text does not depend on the user's regional
  // settings.
  return torvane::ReadLocaleNumber(narrow, ".");
}

// The value as a number, text included; nullopt for a font or text that is
// not a number.
std::optional<double> NumberOf(const PropertyValue& value) {
  if (const auto* b = std::get_if<bool>(&value)) {
    return *b ? kTrueNumber : 0.0;
  }
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    return static_cast<double>(*i);
  }
  if (const auto* d = std::get_if<double>(&value)) {
    // NaN must stop here: it compares unequal to 0, so ToBoolean would otherwise read it as true.
    return std::isnan(*d) ? std::nullopt : std::optional<double>(*d);
  }
  if (const auto* t = std::get_if<std::wstring>(&value)) {
    return NumberOfText(*t);
  }
  return std::nullopt;
}

bool IsNumber(const PropertyValue& value) {
  return std::holds_alternative<bool>(value) || std::holds_alternative<std::int64_t>(value) ||
         std::holds_alternative<double>(value);
}

}  // namespace

// Values of the same type compare directly, so the texts "1" and "1.0" differ although each equals
// the number 1. Across types the numeric value decides: true equals -1 and "-1", but not 1. A font
// never equals a value of another type.
bool EqualsDefault(const PropertyValue& value, const PropertyValue& defaultValue) {
  if (value.index() == defaultValue.index()) {
    return value == defaultValue;
  }
  const bool numberAgainstText =
      (IsNumber(value) && std::holds_alternative<std::wstring>(defaultValue)) ||
      (IsNumber(defaultValue) && std::holds_alternative<std::wstring>(value));
  if (numberAgainstText || (IsNumber(value) && IsNumber(defaultValue))) {
    const auto a = NumberOf(value);
    const auto b = NumberOf(defaultValue);
    // Both sides must have converted; text that is no number equals no number, and two failed
    // conversions do not count as a match.
    return a && b && *a == *b;
  }
  return false;
}

// The words are tried first, as NumberOf reads only numeric text. "TRUE" gives true, "0" false,
// "2" true, and "yes" nullopt.
std::optional<bool> ToBoolean(const PropertyValue& value) {
  if (const auto* b = std::get_if<bool>(&value)) {
    return *b;
  }
  if (const auto* t = std::get_if<std::wstring>(&value)) {
    if (torvane::EqualsIgnoringCase(*t, L"true")) {
      return true;
    }
    if (torvane::EqualsIgnoringCase(*t, L"false")) {
      return false;
    }
  }
  const auto number = NumberOf(value);
  if (!number) {
    return std::nullopt;
  }
  return *number != 0.0;
}

// nullopt can come from either step: the value is not a number, or the rounded number does not
// fit. The two signed conversions below work the same way.
std::optional<std::uint8_t> ToUInt8(const PropertyValue& value) {
  const auto number = NumberOf(value);
  return number ? torvane::RoundToUInt8(*number) : std::nullopt;
}

std::optional<std::int16_t> ToInt16(const PropertyValue& value) {
  const auto number = NumberOf(value);
  return number ? torvane::RoundToInt16(*number) : std::nullopt;
}

std::optional<std::int32_t> ToInt32(const PropertyValue& value) {
  const auto number = NumberOf(value);
  return number ? torvane::RoundToInt32(*number) : std::nullopt;
}

// A Boolean becomes a word here, not the -1 or 0 it counts as in NumberOf; ToBoolean reads both
// words back.
std::optional<std::wstring> ToText(const PropertyValue& value) {
  if (const auto* t = std::get_if<std::wstring>(&value)) {
    return *t;
  }
  if (const auto* b = std::get_if<bool>(&value)) {
    return std::wstring(*b ? L"True" : L"False");
  }
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    return std::to_wstring(*i);
  }
  if (const auto* d = std::get_if<double>(&value)) {
    // Fifteen significant digits, as a double shows itself as text.
    char text[32];
    // 0.1 + 0.2 shows as 0.3, and 1e15 as 1E+15. The longest finite result, such as
    // -1.23456789012345E-300, has 22 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.15G", *d);
    const std::string narrow(text);
    return std::wstring(narrow.begin(), narrow.end());
  }
  return std::nullopt;
}

std::optional<FontDescription> ToFont(const PropertyValue& value) {
  if (const auto* f = std::get_if<FontDescription>(&value)) {
    return *f;
  }
  return std::nullopt;
}

// The stored value comes back in the type it was written with, which may not be the default's; the
// To... functions convert it.
PropertyValue PropertyBag::ReadProperty(std::string_view key,
                                        const PropertyValue& defaultValue) const {
  const auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second;
}

void PropertyBag::WriteProperty(std::string_view key, const PropertyValue& value,
                                const PropertyValue& defaultValue) {
  // Writing a value at its default also takes away what an earlier writing
  // stored, as a bag written afresh would not hold it.
  const auto found = values_.find(key);
  if (EqualsDefault(value, defaultValue)) {
    if (found != values_.end()) {
      values_.erase(found);
    }
    return;
  }
  Set(key, value);
}

bool PropertyBag::Contains(std::string_view key) const { return values_.contains(key); }

// Stores without comparing to a default, so the bag can also hold a value that WriteProperty would
// leave out.
void PropertyBag::Set(std::string_view key, PropertyValue value) {
  const auto found = values_.find(key);
  if (found != values_.end()) {
    found->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

FontDescription DesignFontDescription() {
  FontDescription font;
  font.Name = L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";  // ＭＳ Ｐゴシック
  font.Size = 9.75F;
  font.Weight = 400;
  font.Charset = 128;
  return font;
}

}  // namespace torvane
