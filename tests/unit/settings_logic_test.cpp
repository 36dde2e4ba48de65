/*
 * Checks the rules behind reading and writing the saver's settings: the path of the file, the
 * choice between one beside the program and a per-user one, the fixed-size fields, the text in a
 * read buffer and the density made from it. The functions get plain values and only their results
 * are compared, so the cases need no settings file.
 */
#include "startup/settings_logic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/app_folder.h"

namespace torvane {
namespace {

TEST(SettingsLogic, PathIsTheFolderFollowedDirectlyByTheFileName) {
  EXPECT_EQ(SettingsFilePath(std::string("C:\\Savers")), "C:\\Savers\\Torvane.ini");
  // The separator is added even after a root that already ends in one, hence two backslashes.
  // AppFolderFromModulePath keeps the root's backslash, so the two functions meet in this case.
  EXPECT_EQ(SettingsFilePath(std::string("C:\\")), "C:\\\\Torvane.ini");
  EXPECT_EQ(AppFolderFromModulePath(std::string("C:\\Savers\\Torvane.scr")), "C:\\Savers");
  EXPECT_EQ(AppFolderFromModulePath(std::string("C:\\Torvane.scr")), "C:\\");
  EXPECT_EQ(AppFolderFromModulePath(std::u16string(u"Z:\\tmp\\x\\Torvane.scr")), u"Z:\\tmp\\x");
  EXPECT_EQ(
      SettingsFilePath(PerUserFolderPath(std::u16string(u"C:\\Users\\ゆき\\AppData\\Roaming"))),
      u"C:\\Users\\ゆき\\AppData\\Roaming\\Torvane\\Torvane.ini");
}

TEST(SettingsLogic, WhichFileIsReadAndWhichWritten) {
  using P = SettingsPlace;
  struct Case {
    PerUserFile perUser;
    SettingsPlace read;
    // In the order they are to be tried; comparing the vectors checks that order as well.
    std::vector<SettingsPlace> writes;
  };
  const Case cases[] = {
      // A normal install: beside the program; a new per-user file only when
      // that folder refuses.
      {PerUserFile::kAbsent, P::kBesideProgram, {P::kBesideProgram, P::kPerUser}},
      {PerUserFile::kNoFolder, P::kBesideProgram, {P::kBesideProgram}},
      // Once there is a per-user file, saves go there, and it is read once
      // it holds the key.
      {PerUserFile::kWithoutKey, P::kBesideProgram, {P::kPerUser}},
      {PerUserFile::kHoldsKey, P::kPerUser, {P::kPerUser}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.perUser));
    EXPECT_EQ(PlaceToRead(c.perUser), c.read);
    EXPECT_EQ(PlacesToWrite(c.perUser), c.writes);
  }
}

TEST(SettingsLogic, FieldsAreCutTo127AndEndInNul) {
  const std::string field = IniField("Section");
  // The field has a fixed length: the text, a NUL, then spaces up to 128 characters. "Section"
  // fills 0 to 6, so the NUL is at 7.
  ASSERT_EQ(field.size(), 128U);
  EXPECT_STREQ(field.c_str(), "Section");
  EXPECT_EQ(field[7], '\0');
  EXPECT_EQ(field[8], ' ');
  EXPECT_EQ(field[127], ' ');

  const std::string longField = IniField(std::string(200, 'k'));
  ASSERT_EQ(longField.size(), 128U);
  // Of the 200 characters 127 remain, which leaves the last place for the NUL.
  EXPECT_EQ(longField.substr(0, longField.find('\0')), std::string(127, 'k'));
  EXPECT_EQ(longField[127], '\0');

  EXPECT_EQ(IniField("")[0], '\0');
}

TEST(SettingsLogic, ReadBufferTextEndsAtItsFirstNul) {
  char buffer[kIniReadBufferSize] = {};
  EXPECT_EQ(TextUpToNul(buffer, sizeof buffer), "");
  // Holds a NUL in the middle and, as a literal, one at the end; sizeof copies all 6 bytes, so
  // "cd" really is in the buffer and must be ignored.
  const char text[] = "ab\0cd";
  std::memcpy(buffer, text, sizeof text);
  EXPECT_EQ(TextUpToNul(buffer, sizeof buffer), "ab");
  // With no NUL at all, the given size is what ends the text.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(TextUpToNul(buffer, sizeof buffer).size(), sizeof buffer);
}

TEST(SettingsLogic, DensityFromStoredText) {
  struct Case {
    const char* text;
    const char* separator;
    std::int16_t current;
    std::int16_t density;
  };
  // Empty text gives 3, not the current value. Fractions round down, so 2.9 gives 2 and -1.5 gives
  // -2. Text that can't be used keeps the current density: "2,9" with a point as separator leaves
  // 7, and -32768.5 rounds down past the 16-bit range and leaves 5.
  const Case cases[] = {
      {"", ".", 0, 3},         {" 3", ".", 0, 3},  {"2.9", ".", 0, 2},   {"-1.5", ".", 0, -2},
      {" 4 ", ".", 0, 4},      {"abc", ".", 0, 0}, {"40000", ".", 0, 0}, {"32767", ".", 0, 32767},
      {"-32768.5", ".", 5, 5}, {"2,9", ",", 0, 2}, {"2,9", ".", 7, 7},   {" 7", ".", 9, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DensityFromText(c.text, c.separator, c.current), c.density);
  }
}

TEST(SettingsLogic, KeyIsTheCodePage932BytesOfTheName) {
  const unsigned char expected[] = {0x8E, 0x9F, 0x8C, 0xB3, 0x96, 0xA7, 0x93, 0x78};
  ASSERT_EQ(std::string(kDensityKey).size(), sizeof expected);
  for (std::size_t i = 0; i < sizeof expected; ++i) {
    // Plain char may be signed, and a byte such as 0x8E would then be negative and never equal the
    // expected value.
    EXPECT_EQ(static_cast<unsigned char>(kDensityKey[i]), expected[i]);
  }
}

}  // namespace
}  // namespace torvane
