// The settings files through the system's own profile functions, with the
// program's folder and the user's application data folder both the test's
// own. The application data folder's name mixes characters no one ANSI code
// page spells all of, so every call on the per-user file shows the path goes
// over whole.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>

#include "runtime/system_api.h"
#include "startup/marzul_b.h"
#include "startup/settings_logic.h"
#include "tests/win/support/wine_test_support.h"

namespace {

using wintest::DensityFile;

// Bytes no text editor wrote: NULs, a lone bracket, an equals sign.
constexpr char kGarbage[] = "\x00\xff\x1a[\x80\x81=\x00\r\n\x9f\x8e";

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    files_.programFolder = folder_.Path() + L"\\program";
    files_.appData = folder_.Path() + L"\\AppData Ünïcode 設定 \U0001F300";
    ASSERT_TRUE(CreateDirectoryW(files_.programFolder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(files_.appData.c_str(), nullptr));
    wintest::RedirectSettingsFiles(files_);
  }

  // The file's bytes, or none (empty) removes it.
  static void Store(const std::wstring& path, const std::string& bytes) {
    DeleteFileW(path.c_str());
    if (!bytes.empty()) {
      EXPECT_TRUE(wintest::WriteFileBytes(path, bytes));
    }
  }

  std::int16_t DensityFromFile(const std::string& bytes) {
    Store(files_.ProgramIni(), bytes);
    return LoadedDensity();
  }

  static std::int16_t LoadedDensity() {
    Marzul_B::Density = 0;
    Marzul_B::LoadDensity();
    return Marzul_B::Density;
  }

  bool Exists(const std::wstring& path) const {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  wintest::SystemRestorer restorer_;
  wintest::TempFolder folder_;
  wintest::SettingsFiles files_;
};

TEST_F(SettingsFile, PathsAreTheProgramFolderAndTheUsersApplicationData) {
  EXPECT_EQ(Marzul_B::SettingsPath(), wintest::ProgramFolder() + L"\\Torvane.ini");
  EXPECT_EQ(Marzul_B::DensityFilePath(), Marzul_B::SettingsPath());
  ASSERT_FALSE(files_.foldersAsked.empty());
  EXPECT_EQ(files_.foldersAsked.back(), CSIDL_APPDATA);
  Marzul_B::LoadDensity();
  ASSERT_FALSE(files_.readFiles.empty());
  EXPECT_EQ(files_.readFiles.back(), Marzul_B::SettingsPath());

  ASSERT_TRUE(CreateDirectoryW(files_.PerUserFolder().c_str(), nullptr));
  Store(files_.PerUserIni(), DensityFile(" 4"));
  EXPECT_EQ(Marzul_B::DensityFilePath(), files_.PerUserIni());
  Marzul_B::LoadDensity();
  EXPECT_EQ(files_.readFiles.back(), files_.PerUserIni());
}

TEST_F(SettingsFile, DensityFromWhatTheFileHolds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int16_t density;
  };
  const Case cases[] = {
      {"no file", "", 3},
      {"empty value", DensityFile(""), 3},
      {"2.9", DensityFile("2.9"), 2},
      {"-1.5", DensityFile("-1.5"), -2},
      {"blanks around", DensityFile(" 4 "), 4},
      {"leading blank as written", DensityFile(" 7"), 7},
      {"abc", DensityFile("abc"), 0},
      {"40000", DensityFile("40000"), 0},
      {"other key only", "[Section]\r\nother=5\r\n", 3},
      {"binary garbage", std::string(kGarbage, sizeof kGarbage - 1), 3},
      {"huge line then key", std::string(100000, 'x') + "\r\n" + DensityFile("5"), 5},
      {"huge value", DensityFile(std::string(100000, '9')), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DensityFromFile(c.bytes), c.density);
  }
}

// The per-user file counts once it holds the key; whatever it holds then is
// what the density is, as for the file beside the program.
TEST_F(SettingsFile, ThePerUserFileIsReadWhenItHoldsTheKey) {
  struct Case {
    const char* name;
    std::string perUser;  // empty: no per-user file
    std::string beside;
    std::int16_t density;
  };
  const Case cases[] = {
      {"no per-user file", "", DensityFile(" 5"), 5},
      {"both hold it", DensityFile(" 7"), DensityFile(" 5"), 7},
      {"only the per-user file", DensityFile(" 7"), "", 7},
      {"per-user file with another key", "[Section]\r\nother=7\r\n", DensityFile(" 5"), 5},
      {"per-user file with the key empty", DensityFile(""), DensityFile(" 5"), 3},
      {"per-user file not a number", DensityFile("abc"), DensityFile(" 5"), 0},
      {"per-user file of garbage", std::string(kGarbage, sizeof kGarbage - 1), DensityFile(" 5"),
       5},
  };
  ASSERT_TRUE(CreateDirectoryW(files_.PerUserFolder().c_str(), nullptr));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store(files_.PerUserIni(), c.perUser);
    Store(files_.ProgramIni(), c.beside);
    EXPECT_EQ(LoadedDensity(), c.density);
  }

  SCOPED_TRACE("a folder in place of the per-user file");
  Store(files_.PerUserIni(), "");
  ASSERT_TRUE(CreateDirectoryW(files_.PerUserIni().c_str(), nullptr));
  EXPECT_EQ(LoadedDensity(), 5);
  RemoveDirectoryW(files_.PerUserIni().c_str());

  SCOPED_TRACE("no application data folder named");
  Store(files_.PerUserIni(), DensityFile(" 7"));
  files_.appData.clear();
  EXPECT_EQ(LoadedDensity(), 5);
}

TEST_F(SettingsFile, LongValueIsReadAsItsFirst255Characters) {
  const std::string value = "1" + std::string(299, '0');
  ASSERT_TRUE(wintest::WriteFileBytes(files_.ProgramIni(), DensityFile(value)));
  const std::string read =
      Marzul_B::ReadIniString("Section", torvane::kDensityKey, Marzul_B::SettingsPath());
  EXPECT_EQ(read, value.substr(0, 255));
}

TEST_F(SettingsFile, AFolderInPlaceOfTheFileGivesTheDefault) {
  ASSERT_TRUE(CreateDirectoryW(files_.ProgramIni().c_str(), nullptr));
  EXPECT_EQ(LoadedDensity(), 3);
  RemoveDirectoryW(files_.ProgramIni().c_str());
}

TEST_F(SettingsFile, ReadsTheUsersDecimalSeparator) {
  wchar_t saved[8] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
  const std::int16_t comma = DensityFromFile(DensityFile("2,9"));
  const std::int16_t point = DensityFromFile(DensityFile("2.9"));
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
  EXPECT_EQ(comma, 2);
  EXPECT_EQ(point, 0);
}

// The key's code-page-932 bytes reach the wide function read in the
// system's code page, so the file holds those same bytes on every system.
// Wine drops the value's leading blank where Windows keeps it.
TEST_F(SettingsFile, WritesTheKeyAsCodePage932BytesOnEverySystemCodePage) {
  SCOPED_TRACE(GetACP());
  EXPECT_TRUE(Marzul_B::WriteIniString("Section", torvane::kDensityKey, " 3", files_.ProgramIni()));
  ASSERT_EQ(files_.writes.size(), 1U);
  EXPECT_EQ(files_.writes[0].section, L"Section");
  EXPECT_EQ(files_.writes[0].key, wintest::DensityKeyOnThisSystem());
  EXPECT_EQ(files_.writes[0].value, L" 3");
  const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  EXPECT_EQ(wintest::ReadFileBytes(files_.ProgramIni()), DensityFile(wine ? "3" : " 3"));
  EXPECT_EQ(LoadedDensity(), 3);

  EXPECT_TRUE(Marzul_B::WriteIniString("Section", torvane::kDensityKey, " 8", files_.ProgramIni()));
  EXPECT_EQ(LoadedDensity(), 8);
  EXPECT_FALSE(Marzul_B::WriteIniString("Section", torvane::kDensityKey, " 8",
                                        folder_.Path() + L"\\missing\\Torvane.ini"));
}

TEST_F(SettingsFile, AFileWrittenOnAJapaneseSystemIsRead) {
  // The bytes such a system writes: CP932 key, a blank before the digit.
  const std::string japanese = "[Section]\r\n\x8E\x9F\x8C\xB3\x96\xA7\x93\x78= 6\r\n";
  EXPECT_EQ(DensityFromFile(japanese), 6);
}

// Where a save lands. A folder that cannot be written is one that is not
// there: the program's redirected to a missing folder, the application data
// folder named inside one, so the per-user folder cannot be made.
TEST_F(SettingsFile, SaveGoesWhereItCanBeWrittenAndRead) {
  enum Where { kNowhere, kBeside, kPerUser };
  struct Case {
    const char* name;
    bool programWritable;
    bool appDataWritable;
    bool appDataNamed;
    std::string perUserBefore;  // empty: no per-user file
    Where lands;
    bool folderInPlaceOfPerUserFile = false;
  };
  const Case cases[] = {
      {"a normal install", true, true, true, "", kBeside},
      {"the program's folder refuses", false, true, true, "", kPerUser},
      {"a per-user file without the key", true, true, true, "[Section]\r\nother=1\r\n", kPerUser},
      {"a per-user file with the key", true, true, true, DensityFile(" 2"), kPerUser},
      {"both folders refuse", false, false, true, "", kNowhere},
      {"no application data folder named", true, true, false, "", kBeside},
      {"the program's folder refuses, no application data folder", false, true, false, "",
       kNowhere},
      {"a folder where the per-user file would be", true, true, true, "", kBeside, true},
  };
  const std::wstring writable = files_.appData;
  const std::wstring missing = folder_.Path() + L"\\missing";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveDirectoryW((writable + L"\\Torvane\\Torvane.ini").c_str());
    Store(writable + L"\\Torvane\\Torvane.ini", "");
    RemoveDirectoryW((writable + L"\\Torvane").c_str());
    files_.programFolder = c.programWritable ? folder_.Path() + L"\\program" : missing;
    files_.appData = c.appDataWritable ? writable : missing + L"\\AppData";
    Store(files_.ProgramIni(), c.programWritable ? DensityFile(" 5") : "");
    if (!c.perUserBefore.empty()) {
      ASSERT_TRUE(CreateDirectoryW(files_.PerUserFolder().c_str(), nullptr));
      Store(files_.PerUserIni(), c.perUserBefore);
    }
    if (c.folderInPlaceOfPerUserFile) {
      ASSERT_TRUE(CreateDirectoryW(files_.PerUserFolder().c_str(), nullptr));
      ASSERT_TRUE(CreateDirectoryW(files_.PerUserIni().c_str(), nullptr));
    }
    const std::string perUserBefore = wintest::ReadFileBytes(files_.PerUserIni());
    const std::string besideBefore = wintest::ReadFileBytes(files_.ProgramIni());
    if (!c.appDataNamed) {
      files_.appData.clear();
    }
    files_.writes.clear();

    Marzul_B::SaveDensity(" 9");

    // A value beside the program is read only without a per-user file that
    // holds the key, so a save goes there only when it is the first choice.
    const bool besideWritten = wintest::ReadFileBytes(files_.ProgramIni()) != besideBefore;
    const bool perUserWritten = wintest::ReadFileBytes(files_.PerUserIni()) != perUserBefore;
    EXPECT_EQ(besideWritten, c.lands == kBeside);
    EXPECT_EQ(perUserWritten, c.lands == kPerUser);
    if (c.lands == kBeside && !c.folderInPlaceOfPerUserFile) {
      EXPECT_FALSE(Exists(writable + L"\\Torvane"));
    }
    if (c.lands == kNowhere) {
      EXPECT_FALSE(Exists(missing));
      EXPECT_FALSE(Exists(writable + L"\\Torvane"));
    }
    for (const auto& w : files_.writes) {
      EXPECT_EQ(w.section, L"Section");
      EXPECT_EQ(w.key, wintest::DensityKeyOnThisSystem());
      EXPECT_EQ(w.value, L" 9");
    }
    EXPECT_EQ(LoadedDensity(), c.lands == kNowhere ? 3 : 9);
  }
}

}  // namespace
