// The command line as the screen-saver host hands it over: any UTF-16 text.
// Every reader is compared with a plain reference written from the mode
// table and the lenient number reading, so a wrong answer is caught, not
// only a crash.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "startup/command_line.h"

namespace {

using torvane::StartMode;

StartMode ReferenceMode(std::u16string_view line) {
  if (line.size() < 2) {
    return line.empty() ? StartMode::TestRun : StartMode::Quit;
  }
  switch (line[1]) {
    case u'p':
    case u'P':
      return StartMode::Preview;
    case u'c':
    case u'C':
      return StartMode::Settings;
    case u's':
    case u'S':
      return StartMode::Run;
    default:
      return StartMode::Quit;
  }
}

char16_t ReferenceSwitchLetter(std::u16string_view line) {
  if (line.size() < 2) {
    return 0;
  }
  constexpr std::u16string_view kLower = u"abcdefghijklmnopqrstuvwxyz";
  constexpr std::u16string_view kUpper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const auto at = kLower.find(line[1]);
  return at == std::u16string_view::npos ? line[1] : kUpper[at];
}

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsHexDigit(char16_t c) {
  return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsOctalDigit(char16_t c) { return c >= u'0' && c <= u'7'; }

// &H / &O: the digits' value as a 16-bit literal when it fits in 16 bits,
// else as a 32-bit one; more than 32 bits is an overflow.
std::optional<std::int32_t> ReferenceRadix(const std::string& digits, int base) {
  if (digits.empty()) {
    return 0;
  }
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, base);
  if (errno == ERANGE || value > 0xFFFFFFFFULL) {
    return std::nullopt;
  }
  const auto wide = static_cast<long long>(value);
  if (value <= 0xFFFF) {
    return static_cast<std::int32_t>(wide >= 0x8000 ? wide - 0x10000 : wide);
  }
  return static_cast<std::int32_t>(wide >= 0x80000000LL ? wide - 0x100000000LL : wide);
}

// The lenient reading from the fourth character on, then nearest-even
// rounding into 32 bits, done with the C library's own tools.
std::optional<std::int32_t> ReferenceHostWindow(std::u16string_view line) {
  std::u16string text;
  for (std::size_t i = 3; i < line.size(); ++i) {
    if (line[i] != u' ' && line[i] != u'\t' && line[i] != u'\n') {
      text.push_back(line[i]);
    }
  }
  std::size_t i = 0;
  std::string number;
  const auto take = [&](auto accepts) {
    std::size_t count = 0;
    while (i < text.size() && accepts(text[i])) {
      number.push_back(static_cast<char>(text[i++]));
      ++count;
    }
    return count;
  };

  if (text.size() >= 2 && text[0] == u'&') {
    i = 2;
    if (text[1] == u'H' || text[1] == u'h') {
      take(IsHexDigit);
      return ReferenceRadix(number, 16);
    }
    if (text[1] == u'O' || text[1] == u'o') {
      take(IsOctalDigit);
      return ReferenceRadix(number, 8);
    }
    return 0;
  }

  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    number.push_back(static_cast<char>(text[i++]));
  }
  std::size_t digits = take(IsAsciiDigit);
  if (i < text.size() && text[i] == u'.') {
    number.push_back('.');
    ++i;
    digits += take(IsAsciiDigit);
  }
  if (digits == 0) {
    return 0;
  }
  if (i + 1 < text.size() &&
      (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (text[j] == u'+' || text[j] == u'-') {
      exponent.push_back(static_cast<char>(text[j++]));
    }
    if (j < text.size() && IsAsciiDigit(text[j])) {
      i = j;
      number += exponent;
      take(IsAsciiDigit);
    }
  }

  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) {
    return std::nullopt;
  }
  // The default floating environment rounds to nearest, ties to even.
  const double rounded = std::nearbyint(value);
  if (rounded < -2147483648.0 || rounded > 2147483647.0) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

std::string Show(std::optional<std::int32_t> value) {
  return value ? std::to_string(*value) : std::string("overflow");
}

// The reading of the arguments alone.
void CheckArguments(std::u16string_view line) {
  const StartMode mode = torvane::ModeOf(line);
  fuzz::Check(mode == ReferenceMode(line), "ModeOf differs from the mode table", line);
  fuzz::Check(torvane::SwitchLetterOf(line) == ReferenceSwitchLetter(line),
              "SwitchLetterOf is not the upper-cased second character", line);

  const auto host = torvane::HostWindowOf(line);
  const auto expected = ReferenceHostWindow(line);
  if (host != expected) {
    fuzz::Fail("HostWindowOf differs from the reference reading", line,
               "got " + Show(host) + ", expected " + Show(expected));
  }
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program's name ends at the first blank outside quotes; the blanks
// after it go too, and everything else is the arguments, untouched.
void CheckProgramNameRemoved(std::u16string_view full) {
  const std::u16string_view arguments = torvane::ArgumentsOf(full);
  fuzz::Check(arguments.size() <= full.size() &&
                  arguments.data() == full.data() + (full.size() - arguments.size()),
              "ArgumentsOf is not a tail of the command line", full);
  fuzz::Check(arguments.empty() || !IsBlank(arguments.front()), "the arguments start with a blank",
              full);

  std::u16string_view name = full.substr(0, full.size() - arguments.size());
  const std::size_t headLength = name.size();
  while (!name.empty() && IsBlank(name.back())) {
    name.remove_suffix(1);
  }
  bool quoted = false;
  for (const char16_t c : name) {
    if (c == u'"') {
      quoted = !quoted;
    }
    fuzz::Check(quoted || !IsBlank(c), "the program's name was cut at a quoted blank", full);
  }
  if (!arguments.empty()) {
    fuzz::Check(name.size() < headLength && !quoted,
                "the arguments do not follow an unquoted blank", full);
  }
}

// What the fuzzer's bytes stand for, chosen by the first byte.
std::u16string CommandLineFrom(const std::uint8_t* data, std::size_t size) {
  // Everything the number reading treats specially, plus characters that
  // merely look like digits or blanks.
  constexpr std::u16string_view kNumberAlphabet =
      u"0123456789 \t\n\r+-.eEdD&HhOoAaFf8x:/pP\u0661\uFF13\u00A0\u3000\u0130\u017F";
  if (size == 0) {
    return {};
  }
  const std::uint8_t layout = data[0] % 3;
  ++data;
  --size;
  if (layout == 0) {
    return fuzz::FromAlphabet(data, size, kNumberAlphabet);
  }
  std::u16string text;
  if (layout == 1) {
    // Bytes as Latin-1: readable seeds.
    text.assign(data, data + size);
    return text;
  }
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string line = CommandLineFrom(data, size);
  CheckArguments(line);
  CheckProgramNameRemoved(line);
  CheckArguments(torvane::ArgumentsOf(line));
  return 0;
}
