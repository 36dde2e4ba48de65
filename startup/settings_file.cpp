#include <shlobj.h>

#include <vector>

#include "runtime/app_screen.h"
#include "runtime/system_api.h"
#include "runtime/text.h"
#include "startup/marzul_b.h"
#include "startup/settings_logic.h"

// Paths go to the system as wide text, so a folder the ANSI code page cannot
// spell still works. Section, key and value stay the program's ANSI bytes,
// widened with that code page as the ANSI profile functions widen them: the
// file's bytes are the same as the ANSI functions would write.

namespace Marzul_B {
namespace {

// The user's decimal separator in the system's ANSI code page.
std::string DecimalSeparator() {
  wchar_t buffer[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) == 0) {
    return ".";
  }
  return rt::ToAnsi(buffer);
}

// The field's text as the system would take it from the field: up to its NUL.
std::wstring WideField(const std::string& text) {
  const std::string field = torvane::IniField(text);
  return rt::FromAnsi(torvane::TextUpToNul(field.data(), field.size()));
}

std::wstring ProfileString(const std::string& section, const std::string& key,
                           const wchar_t* fallback, const std::wstring& fileName) {
  std::vector<wchar_t> buffer(torvane::kIniReadBufferSize, L'\0');
  rt::System().GetPrivateProfileStringW(rt::FromAnsi(section).c_str(), rt::FromAnsi(key).c_str(),
                                        fallback, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        fileName.c_str());
  return torvane::TextUpToNul(buffer.data(), buffer.size());
}

// The folder of the per-user file; empty when the system names no
// application data folder for the user.
std::wstring PerUserFolder() {
  wchar_t appData[MAX_PATH] = {};
  if (FAILED(rt::System().SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT,
                                           appData)) ||
      appData[0] == L'\0') {
    return std::wstring();
  }
  return torvane::PerUserFolderPath(std::wstring(appData));
}

// A key that is there reads the same whatever the default; a missing one
// reads as the default. An empty value counts as there.
bool HoldsDensityKey(const std::wstring& fileName) {
  return ProfileString(torvane::kSettingsSection, torvane::kDensityKey, L"0", fileName) ==
         ProfileString(torvane::kSettingsSection, torvane::kDensityKey, L"1", fileName);
}

torvane::PerUserFile PerUserState(const std::wstring& folder) {
  if (folder.empty()) {
    return torvane::PerUserFile::kNoFolder;
  }
  const std::wstring file = torvane::SettingsFilePath(folder);
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return torvane::PerUserFile::kAbsent;
  }
  return HoldsDensityKey(file) ? torvane::PerUserFile::kHoldsKey
                               : torvane::PerUserFile::kWithoutKey;
}

// The per-user folder is made by the first save that goes there.
bool WritePerUser(const std::string& value, const std::wstring& folder) {
  CreateDirectoryW(folder.c_str(), nullptr);
  return WriteIniString(torvane::kSettingsSection, torvane::kDensityKey, value,
                        torvane::SettingsFilePath(folder));
}

}  // namespace

std::wstring SettingsPath() { return torvane::SettingsFilePath(rt::App::Path()); }

std::wstring DensityFilePath() {
  const std::wstring folder = PerUserFolder();
  return torvane::PlaceToRead(PerUserState(folder)) == torvane::SettingsPlace::kPerUser
             ? torvane::SettingsFilePath(folder)
             : SettingsPath();
}

std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::wstring& fileName) {
  return rt::ToAnsi(ProfileString(section, key, L"", fileName));
}

bool WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    const std::wstring& fileName) {
  return rt::System().WritePrivateProfileStringW(WideField(section).c_str(), WideField(key).c_str(),
                                                 rt::FromAnsi(value).c_str(),
                                                 fileName.c_str()) != FALSE;
}

std::string StoredDensity() {
  return ReadIniString(torvane::kSettingsSection, torvane::kDensityKey, DensityFilePath());
}

void SaveDensity(const std::string& value) {
  const std::wstring folder = PerUserFolder();
  for (const torvane::SettingsPlace place : torvane::PlacesToWrite(PerUserState(folder))) {
    const bool saved =
        place == torvane::SettingsPlace::kBesideProgram
            ? WriteIniString(torvane::kSettingsSection, torvane::kDensityKey, value, SettingsPath())
            : WritePerUser(value, folder);
    if (saved) {
      return;
    }
  }
}

void LoadDensity() {
  const std::string text =
      ReadIniString(torvane::kSettingsSection, torvane::kDensityKey, DensityFilePath());
  Density = torvane::DensityFromText(text, DecimalSeparator(), Density);
}

}  // namespace Marzul_B
