#include <vector>

#include "runtime/app_screen.h"
#include "runtime/system_api.h"
#include "runtime/text.h"
#include "startup/marzul_b.h"
#include "startup/settings_logic.h"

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

}  // namespace

std::string SettingsPath() { return torvane::SettingsFilePath(rt::ToAnsi(rt::App::Path())); }

std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& fileName) {
  std::vector<char> buffer(torvane::kIniReadBufferSize, '\0');
  rt::System().GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                        static_cast<DWORD>(buffer.size()), fileName.c_str());
  return torvane::TextUpToNul(buffer.data(), buffer.size());
}

std::string WriteIniString(const std::string& section, const std::string& key,
                           const std::string& value, const std::string& fileName) {
  const std::string sectionField = torvane::IniField(section);
  const std::string keyField = torvane::IniField(key);
  rt::System().WritePrivateProfileStringA(sectionField.c_str(), keyField.c_str(), value.c_str(),
                                          fileName.c_str());
  return std::string();
}

void LoadDensity() {
  const std::string text =
      ReadIniString(torvane::kSettingsSection, torvane::kDensityKey, SettingsPath());
  Density = torvane::DensityFromText(text, DecimalSeparator(), Density);
}

}  // namespace Marzul_B
