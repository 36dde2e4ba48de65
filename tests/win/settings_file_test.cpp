// The settings file through the system's own profile functions, with the
// file kept in a folder of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "runtime/system_api.h"
#include "runtime/text.h"
#include "startup/marzul_b.h"
#include "startup/settings_logic.h"
#include "tests/win/support/wine_test_support.h"

namespace {

std::string g_redirectTo;
std::string g_lastReadFile;
std::string g_lastWrittenSection;
std::string g_lastWrittenKey;
std::string g_lastWrittenValue;

DWORD WINAPI RedirectedRead(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size,
                            LPCSTR file) {
  g_lastReadFile = file;
  return rt::RealSystem().GetPrivateProfileStringA(section, key, fallback, buffer, size,
                                                   g_redirectTo.c_str());
}

BOOL WINAPI RecordedWrite(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  g_lastWrittenSection = section;
  g_lastWrittenKey = key;
  g_lastWrittenValue = value;
  return rt::RealSystem().WritePrivateProfileStringA(section, key, value, file);
}

// Bytes no text editor wrote: NULs, a lone bracket, an equals sign.
constexpr char kGarbage[] = "\x00\xff\x1a[\x80\x81=\x00\r\n\x9f\x8e";

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    rt::System().GetPrivateProfileStringA = RedirectedRead;
    rt::System().WritePrivateProfileStringA = RecordedWrite;
    iniPath_ = folder_.Path() + L"\\Torvane.ini";
    g_redirectTo = rt::ToAnsi(iniPath_);
  }

  std::int16_t DensityFromFile(const std::string& bytes) {
    if (!bytes.empty()) {
      EXPECT_TRUE(wintest::WriteFileBytes(iniPath_, bytes));
    }
    Marzul_B::Density = 0;
    Marzul_B::LoadDensity();
    return Marzul_B::Density;
  }

  static std::string Line(const std::string& value) {
    return std::string("[Section]\r\n") + torvane::kDensityKey + "=" + value + "\r\n";
  }

  wintest::SystemRestorer restorer_;
  wintest::TempFolder folder_;
  std::wstring iniPath_;
};

TEST_F(SettingsFile, PathIsTheProgramFolderAndTheFileName) {
  const std::string path = Marzul_B::SettingsPath();
  EXPECT_EQ(path, rt::ToAnsi(wintest::ProgramFolder() + L"\\Torvane.ini"));
  Marzul_B::LoadDensity();
  EXPECT_EQ(g_lastReadFile, path);
}

TEST_F(SettingsFile, DensityFromWhatTheFileHolds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int16_t density;
  };
  const Case cases[] = {
      {"no file", "", 3},
      {"empty value", Line(""), 3},
      {"2.9", Line("2.9"), 2},
      {"-1.5", Line("-1.5"), -2},
      {"blanks around", Line(" 4 "), 4},
      {"leading blank as written", Line(" 7"), 7},
      {"abc", Line("abc"), 0},
      {"40000", Line("40000"), 0},
      {"other key only", "[Section]\r\nother=5\r\n", 3},
      {"binary garbage", std::string(kGarbage, sizeof kGarbage - 1), 3},
      {"huge line then key", std::string(100000, 'x') + "\r\n" + Line("5"), 5},
      {"huge value", Line(std::string(100000, '9')), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(iniPath_.c_str());
    EXPECT_EQ(DensityFromFile(c.bytes), c.density);
  }
}

TEST_F(SettingsFile, LongValueIsReadAsItsFirst255Characters) {
  const std::string value = "1" + std::string(299, '0');
  ASSERT_TRUE(wintest::WriteFileBytes(iniPath_, Line(value)));
  const std::string read =
      Marzul_B::ReadIniString("Section", torvane::kDensityKey, Marzul_B::SettingsPath());
  EXPECT_EQ(read, value.substr(0, 255));
}

TEST_F(SettingsFile, AFolderInPlaceOfTheFileGivesTheDefault) {
  ASSERT_TRUE(CreateDirectoryW(iniPath_.c_str(), nullptr));
  Marzul_B::Density = 0;
  Marzul_B::LoadDensity();
  EXPECT_EQ(Marzul_B::Density, 3);
  RemoveDirectoryW(iniPath_.c_str());
}

TEST_F(SettingsFile, ReadsTheUsersDecimalSeparator) {
  wchar_t saved[8] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
  const std::int16_t comma = DensityFromFile(Line("2,9"));
  const std::int16_t point = DensityFromFile(Line("2.9"));
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
  EXPECT_EQ(comma, 2);
  EXPECT_EQ(point, 0);
}

TEST_F(SettingsFile, WritesTheKeyAsCodePage932BytesOnEverySystemCodePage) {
  const std::string file = rt::ToAnsi(iniPath_);
  Marzul_B::WriteIniString("Section", torvane::kDensityKey, " 3", file);
  EXPECT_EQ(g_lastWrittenSection, "Section");
  EXPECT_EQ(g_lastWrittenKey, "\x8E\x9F\x8C\xB3\x96\xA7\x93\x78");
  EXPECT_EQ(g_lastWrittenValue, " 3");

  // What lands in the file: the same key bytes, whatever the code page, and
  // the value reads back as 3.
  const std::string bytes = wintest::ReadFileBytes(iniPath_);
  EXPECT_NE(bytes.find("[Section]"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(std::string(torvane::kDensityKey) + "="), std::string::npos) << bytes;
  EXPECT_EQ(DensityFromFile(""), 3);
  Marzul_B::WriteIniString("Section", torvane::kDensityKey, " 8", file);
  EXPECT_EQ(DensityFromFile(""), 8);
  SCOPED_TRACE(GetACP());
}

TEST_F(SettingsFile, AFileWrittenOnAJapaneseSystemIsRead) {
  // The bytes such a system writes: CP932 key, a blank before the digit.
  const std::string japanese = "[Section]\r\n\x8E\x9F\x8C\xB3\x96\xA7\x93\x78= 6\r\n";
  EXPECT_EQ(DensityFromFile(japanese), 6);
}

}  // namespace
