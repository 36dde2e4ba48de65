// The density as the settings file stores it: any text, read with the
// user's decimal separator ('.' or ','). The reference lets the C library
// decide what a number is (fuzz::StrtodNumber); the density is its floor
// when that fits in 16 bits, and the value held before otherwise.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/conversions.h"
#include "fuzz/fuzz_input.h"
#include "startup/settings_logic.h"

namespace {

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

  const auto expected = fuzz::StrtodNumber(text, separator);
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
