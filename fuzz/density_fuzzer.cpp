// The density as the settings file stores it: any text, read with the
// user's decimal separator ('.' or ','). The reference lets the C library
// decide what a number is: after trimming the blanks and swapping the
// separator for '.', a text of plain decimal characters that strtod reads to
// its end is a number, and nothing else is.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "runtime/conversions.h"
#include "startup/settings_logic.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// nullopt: not a number. An infinite value is a number too large for a
// double, which the reader refuses as well.
std::optional<double> ReferenceNumber(std::string_view text, char separator) {
  std::string body(Trimmed(text));
  if (body.empty() || body.find_first_not_of("+-0123456789.,eE") != std::string::npos) {
    return std::nullopt;
  }
  if (separator == ',') {
    for (char& c : body) {
      c = c == ',' ? '.' : (c == '.' ? ',' : c);
    }
  }
  char* end = nullptr;
  const double value = std::strtod(body.c_str(), &end);
  if (end != body.c_str() + body.size()) {
    return std::nullopt;
  }
  return value;
}

std::string Show(std::optional<double> value) {
  return value ? std::to_string(*value) : std::string("not a number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const char separatorText[] = {separator, '\0'};
  const bool fromAlphabet = (data[0] & 2) != 0;
  std::int16_t current = 0;
  std::memcpy(&current, data + 1, sizeof current);
  data += 3;
  size -= 3;
  const std::string text =
      fromAlphabet ? fuzz::FromAlphabet(data, size, std::string_view("0123456789 \t+-.,eEx\n"))
                   : std::string(reinterpret_cast<const char*>(data), size);

  const auto expected = ReferenceNumber(text, separator);
  const auto read = torvane::ReadLocaleNumber(text, separatorText);
  const bool readAsExpected =
      expected && std::isfinite(*expected) ? (read && *read == *expected) : !read;
  if (!readAsExpected) {
    fuzz::Fail("ReadLocaleNumber differs from strtod", text,
               std::string("separator '") + separator + "': got " + Show(read) + ", expected " +
                   Show(expected));
  }

  std::int16_t density = current;
  if (text.empty()) {
    density = 3;
  } else if (expected) {
    const double whole = std::floor(*expected);
    if (whole >= -32768.0 && whole <= 32767.0) {
      density = static_cast<std::int16_t>(whole);
    }
  }
  const std::int16_t got = torvane::DensityFromText(text, separatorText, current);
  if (got != density) {
    fuzz::Fail("DensityFromText is not the floor of the number, or the kept value", text,
               std::string("separator '") + separator + "', current " + std::to_string(current) +
                   ": got " + std::to_string(got) + ", expected " + std::to_string(density));
  }
  return 0;
}
