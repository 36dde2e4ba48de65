#include "startup/settings_logic.h"

#include <algorithm>

#include "core/conversions.h"

namespace torvane {

std::string IniField(std::string_view text) {
  std::string field(kIniFieldSize, ' ');
  const std::size_t kept = std::min(text.size(), kIniFieldSize - 1);
  field.replace(0, kept, text.substr(0, kept));
  field[kept] = '\0';
  return field;
}

SettingsPlace PlaceToRead(PerUserFile perUser) {
  return perUser == PerUserFile::kHoldsKey ? SettingsPlace::kPerUser
                                           : SettingsPlace::kBesideProgram;
}

std::vector<SettingsPlace> PlacesToWrite(PerUserFile perUser) {
  switch (perUser) {
    case PerUserFile::kNoFolder:
      return {SettingsPlace::kBesideProgram};
    case PerUserFile::kAbsent:
      return {SettingsPlace::kBesideProgram, SettingsPlace::kPerUser};
    case PerUserFile::kWithoutKey:
    case PerUserFile::kHoldsKey:
      return {SettingsPlace::kPerUser};
  }
  return {SettingsPlace::kBesideProgram};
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
