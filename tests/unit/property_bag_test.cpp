#include "core/property_bag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace torvane {
namespace {

using std::int64_t;

struct DefaultCase {
  const char* name;
  PropertyValue value;
  PropertyValue defaultValue;
  bool equal;
};

TEST(PropertyBag, ValueEqualToItsDefaultIsLeftOut) {
  FontDescription bold = DesignFontDescription();
  bold.Weight = 700;
  const DefaultCase cases[] = {
      {"same text", std::wstring(L"Command"), std::wstring(L"Command"), true},
      {"text differs in case", std::wstring(L"command"), std::wstring(L"Command"), false},
      {"number against its text", int64_t{1}, std::wstring(L"1"), true},
      {"zero against text zero", int64_t{0}, std::wstring(L"0"), true},
      {"number against other text", int64_t{255}, std::wstring(L"1"), false},
      {"double against text", 1.0, std::wstring(L"1"), true},
      {"text against a number default", std::wstring(L" 1 "), int64_t{1}, true},
      {"number against text that is no number", int64_t{0}, std::wstring(L"x"), false},
      {"true against true", true, true, true},
      {"false against true", false, true, false},
      {"true is -1 as a number", true, std::wstring(L"-1"), true},
      {"same font", DesignFontDescription(), DesignFontDescription(), true},
      {"bold font", bold, DesignFontDescription(), false},
      {"font against text", DesignFontDescription(), std::wstring(L"1"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsDefault(c.value, c.defaultValue), c.equal) << c.name;
    PropertyBag bag;
    bag.WriteProperty("Key", c.value, c.defaultValue);
    EXPECT_EQ(bag.Contains("Key"), !c.equal) << c.name;
  }
}

TEST(PropertyBag, ReadGivesTheStoredValueOrTheDefault) {
  PropertyBag bag;
  EXPECT_EQ(bag.ReadProperty("Caption", std::wstring(L"Command")),
            PropertyValue(std::wstring(L"Command")));
  bag.WriteProperty("Caption", std::wstring(L"設定"), std::wstring(L"Command"));
  EXPECT_EQ(bag.ReadProperty("Caption", std::wstring(L"Command")),
            PropertyValue(std::wstring(L"設定")));
  // A later writing at the default takes the stored value away again.
  bag.WriteProperty("Caption", std::wstring(L"Command"), std::wstring(L"Command"));
  EXPECT_FALSE(bag.Contains("Caption"));
}

TEST(PropertyBag, ConversionsFailOutsideTheTargetsRange) {
  EXPECT_EQ(ToUInt8(int64_t{255}), std::uint8_t{255});
  EXPECT_EQ(ToUInt8(int64_t{256}), std::nullopt);
  EXPECT_EQ(ToUInt8(int64_t{-1}), std::nullopt);
  EXPECT_EQ(ToUInt8(true), std::nullopt);  // true is -1
  EXPECT_EQ(ToUInt8(std::wstring(L"1")), std::uint8_t{1});
  EXPECT_EQ(ToUInt8(2.5), std::uint8_t{2});  // ties to even
  EXPECT_EQ(ToUInt8(std::wstring(L"abc")), std::nullopt);
  EXPECT_EQ(ToUInt8(DesignFontDescription()), std::nullopt);
  EXPECT_EQ(ToInt16(int64_t{32768}), std::nullopt);
  EXPECT_EQ(ToInt16(int64_t{7}), std::int16_t{7});
  EXPECT_EQ(ToInt32(int64_t{0xC6C5D7}), std::int32_t{0xC6C5D7});
  EXPECT_EQ(ToInt32(int64_t{0x80000000}), std::nullopt);
  EXPECT_EQ(ToBoolean(int64_t{0}), false);
  EXPECT_EQ(ToBoolean(std::wstring(L"True")), true);
  EXPECT_EQ(ToBoolean(std::wstring(L"no")), std::nullopt);
  EXPECT_EQ(ToText(int64_t{12}), std::wstring(L"12"));
  EXPECT_EQ(ToText(3.0), std::wstring(L"3"));
  EXPECT_EQ(ToText(2.5), std::wstring(L"2.5"));
  EXPECT_EQ(ToText(1e-7), std::wstring(L"1E-07"));  // small values keep their digits
  EXPECT_EQ(ToText(1e20), std::wstring(L"1E+20"));
  EXPECT_EQ(ToText(0.1 + 0.2), std::wstring(L"0.3"));
  EXPECT_EQ(ToText(DesignFontDescription()), std::nullopt);
  EXPECT_EQ(ToFont(std::wstring(L"Arial")), std::nullopt);
}

}  // namespace
}  // namespace torvane
