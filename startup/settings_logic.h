// The settings file's rules that do not need the system: the path, the fixed
// fields the writer hands over, and the conversion of the stored density.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvane {

inline constexpr char kSettingsSection[] = "Section";
// "次元密度" in code page 932, the bytes a Japanese system stores. Handed to
// the ANSI profile functions as they are, on every system code page, so the
// file stays byte-compatible with one written there.
inline constexpr char kDensityKey[] = "\x8E\x9F\x8C\xB3\x96\xA7\x93\x78";
inline constexpr char kSettingsFileName[] = "\\Torvane.ini";
inline constexpr std::int16_t kDefaultDensity = 3;
inline constexpr std::size_t kIniReadBufferSize = 256;
inline constexpr std::size_t kIniFieldSize = 128;

// The program's folder followed directly by "\Torvane.ini"; a folder that is
// a drive's root keeps its own backslash, giving a doubled one.
template <typename String>
String SettingsFilePath(const String& appPath) {
  String path = appPath;
  for (const char c : std::string_view(kSettingsFileName)) {
    path.push_back(static_cast<typename String::value_type>(c));
  }
  return path;
}

// A fixed field of 128 characters: the text cut to 127, one NUL, then blanks.
std::string IniField(std::string_view text);

// The text of a NUL-filled read buffer up to its first NUL.
std::string TextUpToNul(const char* buffer, std::size_t size);

// The density a stored text gives: empty -> 3; a number -> its floor, when it
// fits in 16 bits; anything else leaves `current`.
std::int16_t DensityFromText(std::string_view text, std::string_view decimalSeparator,
                             std::int16_t current);

}  // namespace torvane
