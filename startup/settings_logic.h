// The settings file's rules that do not need the system: the paths, which
// file is read and which written, the fixed fields the writer hands over,
// and the conversion of the stored density.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

inline constexpr char kSettingsSection[] = "Section";
// "次元密度" in code page 932, the bytes a Japanese system stores. Handed to
// the ANSI profile functions as they are, on every system code page, so the
// file stays byte-compatible with one written there.
inline constexpr char kDensityKey[] = "\x8E\x9F\x8C\xB3\x96\xA7\x93\x78";
inline constexpr char kSettingsFileName[] = "\\Torvane.ini";
// The folder inside the user's application data that holds the per-user file.
inline constexpr char kPerUserFolderName[] = "\\Torvane";
inline constexpr std::int16_t kDefaultDensity = 3;
inline constexpr std::size_t kIniReadBufferSize = 256;
inline constexpr std::size_t kIniFieldSize = 128;

// A path of any character type followed by ASCII text.
template <typename String>
String Appended(const String& path, std::string_view ascii) {
  String joined = path;
  for (const char c : ascii) {
    joined.push_back(static_cast<typename String::value_type>(c));
  }
  return joined;
}

// The program's folder followed directly by "\Torvane.ini"; a folder that is
// a drive's root keeps its own backslash, giving a doubled one.
template <typename String>
String SettingsFilePath(const String& appPath) {
  return Appended(appPath, kSettingsFileName);
}

// The per-user file's folder: the user's application data folder followed
// by "\Torvane"; the file itself is that folder's SettingsFilePath.
template <typename String>
String PerUserFolderPath(const String& appData) {
  return Appended(appData, kPerUserFolderName);
}

// The two places the settings may live. The file beside the program is the
// usual one; the per-user file stands in where that folder cannot be
// written (C:\Windows\System32, where the display settings look for savers).
enum class SettingsPlace { kBesideProgram, kPerUser };

// What the per-user file is like, as far as choosing a place goes.
enum class PerUserFile {
  kNoFolder,  // the user's application data folder is unknown
  kAbsent,
  kWithoutKey,  // the file exists but does not hold the density's key
  kHoldsKey,
};

// The file the density is read from: the per-user one when it holds the
// key, else the one beside the program.
SettingsPlace PlaceToRead(PerUserFile perUser);

// The files a save tries, in order, until one takes it: the per-user file
// when it exists (a value beside the program would never be read); else
// beside the program, then a new per-user file.
std::vector<SettingsPlace> PlacesToWrite(PerUserFile perUser);

// A fixed field of 128 characters: the text cut to 127, one NUL, then blanks.
std::string IniField(std::string_view text);

// The text of a NUL-filled buffer up to its first NUL: what the system
// reads of a field, and what it left in a read buffer.
template <typename Char>
std::basic_string<Char> TextUpToNul(const Char* buffer, std::size_t size) {
  const Char* nul = std::char_traits<Char>::find(buffer, size, Char());
  return std::basic_string<Char>(buffer,
                                 nul != nullptr ? static_cast<std::size_t>(nul - buffer) : size);
}

// The density a stored text gives: empty -> 3; a number -> its floor, when it
// fits in 16 bits; anything else leaves `current`.
std::int16_t DensityFromText(std::string_view text, std::string_view decimalSeparator,
                             std::int16_t current);

}  // namespace torvane
