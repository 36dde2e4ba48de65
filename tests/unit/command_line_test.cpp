#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane {
namespace {

TEST(CommandLine, ModeTableInItsOrder) {
  struct Case {
    std::u16string line;
    StartMode mode;
  };
  const Case cases[] = {
      {u"/S", StartMode::Run},           {u"/s", StartMode::Run},
      {u"-s", StartMode::Run},           {u"xs", StartMode::Run},
      {u"/s garbage", StartMode::Run},   {u"s", StartMode::Quit},
      {u"/a", StartMode::Quit},          {u"/", StartMode::Quit},
      {u"", StartMode::TestRun},         {u"/c", StartMode::Settings},
      {u"/C:1234", StartMode::Settings}, {u"/p 1234", StartMode::Preview},
      {u"/P", StartMode::Preview},       {u"\u00e9s", StartMode::Run},
      {u"/\u017f", StartMode::Quit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    EXPECT_EQ(ModeOf(c.line), c.mode);
  }
  EXPECT_EQ(SwitchLetterOf(u"x"), 0);
  EXPECT_EQ(SwitchLetterOf(u"/p"), u'P');
}

TEST(CommandLine, HostWindowFromTheFourthCharacter) {
  struct Case {
    std::u16string line;
    std::optional<std::int32_t> host;
  };
  const Case cases[] = {
      {u"/p 1234", 1234},
      {u"/p:1234", 1234},
      {u"/p1234", 234},
      {u"/p", 0},
      {u"/p ", 0},
      {u"/p -1", -1},
      {u"/p 0x10", 0},
      {u"/p &H10", 16},
      {u"/p 2147483647", 2147483647},
      {u"/p 2147483648", std::nullopt},
      {u"/p 4294967295", std::nullopt},
      {u"/p 1234.5", 1234},
      {u"/p \u0661\u0662", 0},  // non-ASCII digits are not digits
      {u"/p 12\uff13", 12},
      {u"/p " + std::u16string(10000, u'9'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(
        std::string(c.line.begin(), c.line.begin() + std::min<std::size_t>(20, c.line.size())));
    EXPECT_EQ(HostWindowOf(c.line), c.host);
  }
}

TEST(CommandLine, ArgumentsFollowTheProgramName) {
  EXPECT_EQ(ArgumentsOf(u"\"C:\\Windows\\Torvane.scr\" /p 1234"), u"/p 1234");
  EXPECT_EQ(ArgumentsOf(u"C:\\Torvane.scr   /s"), u"/s");
  EXPECT_EQ(ArgumentsOf(u"\"C:\\My Savers\\Torvane.scr\""), u"");
  EXPECT_EQ(ArgumentsOf(u"Torvane.scr"), u"");
}

}  // namespace
}  // namespace torvane
