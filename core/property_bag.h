// The named values a host keeps for each instance of a user control between
// design time and run time. Reading gives the stored value or the default;
// writing leaves out a value equal to its default, so a control at its
// defaults stores nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/font_description.h"

namespace torvane {

using PropertyValue = std::variant<bool, std::int64_t, double, std::wstring, FontDescription>;

// Whether writing `value` against `defaultValue` may leave it out. A number
// (Boolean included, true being -1) and a default given as text compare by
// numeric value, so 1 equals "1" and 0 equals "0".
bool EqualsDefault(const PropertyValue& value, const PropertyValue& defaultValue);

// The conversions a control applies to what it reads; nullopt when the
// value does not convert (out of range, not a number), and the target then
// keeps what it held.
std::optional<bool> ToBoolean(const PropertyValue& value);
std::optional<std::uint8_t> ToUInt8(const PropertyValue& value);
std::optional<std::int16_t> ToInt16(const PropertyValue& value);
std::optional<std::int32_t> ToInt32(const PropertyValue& value);
std::optional<std::wstring> ToText(const PropertyValue& value);
std::optional<FontDescription> ToFont(const PropertyValue& value);

class PropertyBag {
 public:
  PropertyValue ReadProperty(std::string_view key, const PropertyValue& defaultValue) const;
  void WriteProperty(std::string_view key, const PropertyValue& value,
                     const PropertyValue& defaultValue);

  // The host's side: what is stored, and setting a value directly.
  bool Contains(std::string_view key) const;
  const std::map<std::string, PropertyValue, std::less<>>& Entries() const { return values_; }
  void Set(std::string_view key, PropertyValue value);

 private:
  std::map<std::string, PropertyValue, std::less<>> values_;
};

}  // namespace torvane
