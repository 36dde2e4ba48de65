#include "core/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace torvane {
namespace {

struct RoundCase {
  double value = 0.0;
  std::optional<std::int32_t> int32;
  std::optional<std::int16_t> int16;
};

TEST(Conversions, RoundsHalfToEvenAndRefusesOutOfRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const RoundCase cases[] = {
      {0.5, 0, 0},
      {1.5, 2, 2},
      {2.5, 2, 2},
      {-0.5, 0, 0},
      {-1.5, -2, -2},
      {-2.5, -2, -2},
      {2.4999999, 2, 2},
      {2.5000001, 3, 3},
      {32767.4, 32767, 32767},
      {32767.5, 32768, std::nullopt},
      {-32768.5, -32768, -32768},
      {-32769.5, -32770, std::nullopt},
      {2147483647.4, 2147483647, std::nullopt},
      {2147483647.5, std::nullopt, std::nullopt},
      {-2147483648.5, -2147483648, std::nullopt},
      {-2147483649.0, std::nullopt, std::nullopt},
      {nan, std::nullopt, std::nullopt},
      {inf, std::nullopt, std::nullopt},
      {-inf, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundToInt32(c.value), c.int32);
    EXPECT_EQ(RoundToInt16(c.value), c.int16);
  }
  EXPECT_EQ(RoundToUInt8(255.5), std::nullopt);
  EXPECT_EQ(RoundToUInt8(254.5), std::optional<std::uint8_t>(254));
  EXPECT_EQ(RoundToUInt8(-0.5), std::optional<std::uint8_t>(0));
  EXPECT_EQ(RoundToUInt8(-0.6), std::nullopt);
}

TEST(Conversions, FloorsTowardsMinusInfinity) {
  EXPECT_EQ(FloorWhole(2.9), 2.0);
  EXPECT_EQ(FloorWhole(-1.5), -2.0);
  EXPECT_EQ(FloorWhole(-2.0), -2.0);
  EXPECT_EQ(FloorWhole(0.0), 0.0);
}

struct LeadingCase {
  const char* text = "";
  std::optional<double> value;
};

TEST(Conversions, ReadsTheLeadingNumberLeniently) {
  const LeadingCase cases[] = {
      {"1234", 1234.0},
      {"  1234", 1234.0},
      {"\t\n 12 34 xyz", 1234.0},
      {"1615 198th Street", 1615198.0},
      {"234", 234.0},
      {"-1", -1.0},
      {"+7", 7.0},
      {"- 5", -5.0},
      {"3.75abc", 3.75},
      {".5", 0.5},
      {"1e3", 1000.0},
      {"1D2", 100.0},
      {"2e", 2.0},
      {"2e+", 2.0},
      {"0x10", 0.0},
      {"&H10", 16.0},
      {"&hFFFF", -1.0},
      {"&H10000", 65536.0},
      {"&HFFFFFFFF", -1.0},
      {"&O17", 15.0},
      {"&Z", 0.0},
      {"", 0.0},
      {"abc", 0.0},
      {"-", 0.0},
      {".", 0.0},
      {"1e-400", 0.0},
      {"1e400", std::nullopt},
      {"&H100000000", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadLeadingNumber(c.text), c.value);
  }
  EXPECT_EQ(ReadLeadingNumber(std::string(10000, '9')), std::nullopt);
  EXPECT_EQ(ReadLeadingNumber(std::string(300, '0') + "42"), 42.0);
}

struct LocaleCase {
  const char* text = "";
  const char* separator = ".";
  std::optional<double> value;
};

TEST(Conversions, ReadsALocaleNumberWithBlanksAroundIt) {
  const LocaleCase cases[] = {
      {"3", ".", 3.0},
      {" 4 ", ".", 4.0},
      {"\t4\t", ".", 4.0},
      {"2.9", ".", 2.9},
      {"-1.5", ".", -1.5},
      {"+2", ".", 2.0},
      {"2,9", ",", 2.9},
      {"2.9", ",", std::nullopt},
      {"2,9", ".", std::nullopt},
      {"1e2", ".", 100.0},
      {"1e", ".", std::nullopt},
      {"", ".", std::nullopt},
      {"   ", ".", std::nullopt},
      {"abc", ".", std::nullopt},
      {"4 4", ".", std::nullopt},
      {"4x", ".", std::nullopt},
      {".", ".", std::nullopt},
      {"1e999", ".", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.separator);
    EXPECT_EQ(ReadLocaleNumber(c.text, c.separator), c.value);
  }
}

TEST(Conversions, WritesNumbersAsText) {
  EXPECT_EQ(SignedNumberText(3), " 3");
  EXPECT_EQ(SignedNumberText(10), " 10");
  EXPECT_EQ(SignedNumberText(0), " 0");
  EXPECT_EQ(SignedNumberText(-3), "-3");
  EXPECT_EQ(PlainNumberText(3), "3");
  EXPECT_EQ(PlainNumberText(-32768), "-32768");
}

}  // namespace
}  // namespace torvane
