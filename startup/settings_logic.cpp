#include "startup/settings_logic.h"

#include <cstring>

#include "runtime/conversions.h"

namespace torvane {

std::string IniField(std::string_view text) {
  std::string field(kIniFieldSize, ' ');
  const std::size_t kept = std::min(text.size(), kIniFieldSize - 1);
  field.replace(0, kept, text.substr(0, kept));
  field[kept] = '\0';
  return field;
}

std::string TextUpToNul(const char* buffer, std::size_t size) {
  const void* nul = std::memchr(buffer, '\0', size);
  const std::size_t length =
      nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer) : size;
  return std::string(buffer, length);
}

std::int16_t DensityFromText(std::string_view text, std::string_view decimalSeparator,
                             std::int16_t current) {
  if (text.empty()) {
    return kDefaultDensity;
  }
  const auto number = ReadLocaleNumber(text, decimalSeparator);
  if (!number) {
    return current;
  }
  return RoundToInt16(FloorWhole(*number)).value_or(current);
}

}  // namespace torvane
