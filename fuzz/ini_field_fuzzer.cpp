// The fixed fields handed to the profile writer and the text taken from the
// reader's buffer, for any bytes (embedded NULs included).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "startup/settings_logic.h"

namespace {

std::string UpToFirstNul(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string field = torvane::IniField(text);
  fuzz::Check(field.size() == 128, "the field is not 128 characters", text);
  const std::size_t kept = text.size() < 127 ? text.size() : 127;
  fuzz::Check(field.compare(0, kept, text.substr(0, kept)) == 0,
              "the field does not start with the text", text);
  fuzz::Check(field[kept] == '\0', "the text is not followed by a NUL", text);
  fuzz::Check(field.find_first_not_of(' ', kept + 1) == std::string::npos,
              "the field is not padded with blanks", text);

  // What the system sees of the field: the text up to its first NUL.
  const std::string seen = torvane::TextUpToNul(field.data(), field.size());
  fuzz::Check(seen == UpToFirstNul(text.substr(0, kept)),
              "the field does not read back as its text", text);

  // The read buffer is exactly the fuzzer's bytes, so reading one byte past
  // it is caught by AddressSanitizer.
  const std::string upToNul = torvane::TextUpToNul(text.data(), text.size());
  fuzz::Check(upToNul == UpToFirstNul(text), "the buffer's text does not end at its first NUL",
              text);
  return 0;
}
