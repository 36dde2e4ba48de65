#include "startup/command_line.h"

#include <string>

#include "core/conversions.h"

namespace torvane {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::u16string_view ArgumentsOf(std::u16string_view full) {
  std::size_t i = 0;
  bool quoted = false;
  while (i < full.size() && (quoted || !IsBlank(full[i]))) {
    if (full[i] == u'"') {
      quoted = !quoted;
    }
    ++i;
  }
  while (i < full.size() && IsBlank(full[i])) {
    ++i;
  }
  return full.substr(i);
}

char16_t SwitchLetterOf(std::u16string_view commandLine) {
  if (commandLine.size() < 2) {
    return 0;
  }
  const char16_t letter = commandLine[1];
  return (letter >= u'a' && letter <= u'z') ? static_cast<char16_t>(letter - u'a' + u'A') : letter;
}

std::optional<std::int32_t> HostWindowOf(std::u16string_view commandLine) {
  // Only ASCII can take part in a number; anything else stops the reading
  // at the same character position.
  std::string narrow;
  if (commandLine.size() > 3) {
    narrow.reserve(commandLine.size() - 3);
    for (const char16_t c : commandLine.substr(3)) {
      narrow.push_back(c < 0x80 ? static_cast<char>(c) : '\x7F');
    }
  }
  const auto number = ReadLeadingNumber(narrow);
  if (!number) {
    return std::nullopt;
  }
  return RoundToInt32(*number);
}

StartMode ModeOf(std::u16string_view commandLine) {
  const char16_t letter = SwitchLetterOf(commandLine);
  if (letter == u'P') {
    return StartMode::Preview;
  }
  if (letter == u'C') {
    return StartMode::Settings;
  }
  if (!commandLine.empty() && letter != u'S') {
    return StartMode::Quit;
  }
  if (letter == u'S') {
    return StartMode::Run;
  }
  return StartMode::TestRun;
}

}  // namespace torvane
