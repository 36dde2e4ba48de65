// The button's properties as a host's bag hands them back: any key of the
// button's table holding a value of any kind (a bag written by another
// program, or damaged). Each conversion is compared with a reference of the
// bag's rules, and a value written against its default must read back as
// the same value, stored or left out.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "core/property_bag.h"
#include "fuzz/fuzz_input.h"

namespace {

using torvane::FontDescription;
using torvane::PropertyValue;

// libFuzzer's bytes, taken a piece at a time; zeros once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <typename T>
  T Take() {
    T value{};
    const std::size_t n = size_ < sizeof value ? size_ : sizeof value;
    std::memcpy(&value, data_, n);
    data_ += n;
    size_ -= n;
    return value;
  }

  // The rest as text: either characters from a number-like alphabet, or
  // UTF-16 code units.
  std::wstring Text(bool numberLike) {
    std::wstring text;
    if (numberLike) {
      constexpr std::wstring_view kAlphabet = L"0123456789 \t+-.,eExTtRrUuEeFfAaLlSs\u0661\uFF11";
      for (; size_ > 0; --size_) {
        text.push_back(kAlphabet[*data_++ % kAlphabet.size()]);
      }
    } else {
      for (; size_ >= 2; size_ -= 2, data_ += 2) {
        text.push_back(static_cast<wchar_t>(data_[0] | (data_[1] << 8)));
      }
    }
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

PropertyValue AnyValue(Bytes& bytes) {
  switch (bytes.Take<std::uint8_t>() % 5) {
    case 0:
      return (bytes.Take<std::uint8_t>() & 1) != 0;
    case 1:
      return bytes.Take<std::int64_t>();
    case 2:
      return bytes.Take<double>();
    case 3: {
      FontDescription font;
      font.Size = static_cast<float>(bytes.Take<std::uint16_t>()) / 4.0F;
      font.Weight = bytes.Take<std::int16_t>();
      font.Charset = bytes.Take<std::int16_t>();
      font.Italic = (bytes.Take<std::uint8_t>() & 1) != 0;
      font.Name = bytes.Text(false);
      return font;
    }
    default:
      return bytes.Text((bytes.Take<std::uint8_t>() & 1) != 0);
  }
}

// A text is a number only when all of it is ASCII and the C library reads
// it as one.
std::optional<double> ReferenceNumber(const PropertyValue& value) {
  if (const auto* b = std::get_if<bool>(&value)) {
    return *b ? -1.0 : 0.0;
  }
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    return static_cast<double>(*i);
  }
  if (const auto* d = std::get_if<double>(&value)) {
    return std::isnan(*d) ? std::nullopt : std::optional<double>(*d);
  }
  if (const auto* t = std::get_if<std::wstring>(&value)) {
    std::string ascii;
    for (const wchar_t c : *t) {
      if (c < 0 || c > 0x7F) {
        return std::nullopt;
      }
      ascii.push_back(static_cast<char>(c));
    }
    const auto number = fuzz::StrtodNumber(ascii, '.');
    return number && std::isfinite(*number) ? number : std::nullopt;
  }
  return std::nullopt;
}

// Nearest integer, ties to even, by the C library; nullopt outside [low, high].
std::optional<long long> ReferenceWhole(const PropertyValue& value, double low, double high) {
  const auto number = ReferenceNumber(value);
  if (!number) {
    return std::nullopt;
  }
  const double rounded = std::nearbyint(*number);
  // Not De Morgan's form: NaN fails both comparisons and must be refused.
  if (!(rounded >= low && rounded <= high)) {  // NOLINT(readability-simplify-boolean-expr)
    return std::nullopt;
  }
  return static_cast<long long>(rounded);
}

bool IsWord(const std::wstring& text, std::wstring_view word) {
  if (text.size() != word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool capitalOfWord = c >= L'A' && c <= L'Z' && c + (L'a' - L'A') == word[i];
    if (c != word[i] && !capitalOfWord) {
      return false;
    }
  }
  return true;
}

std::optional<bool> ReferenceBoolean(const PropertyValue& value) {
  if (const auto* b = std::get_if<bool>(&value)) {
    return *b;
  }
  if (const auto* t = std::get_if<std::wstring>(&value)) {
    if (IsWord(*t, L"true")) {
      return true;
    }
    if (IsWord(*t, L"false")) {
      return false;
    }
  }
  const auto number = ReferenceNumber(value);
  return number ? std::optional<bool>(*number != 0.0) : std::nullopt;
}

template <typename Int>
std::optional<long long> Widened(std::optional<Int> value) {
  return value ? std::optional<long long>(*value) : std::nullopt;
}

std::string Describe(const PropertyValue& value) {
  switch (value.index()) {
    case 0:
      return std::get<bool>(value) ? "true" : "false";
    case 1:
      return "int64 " + std::to_string(std::get<std::int64_t>(value));
    case 2: {
      char text[40];
      std::snprintf(text, sizeof text, "double %.17g", std::get<double>(value));
      return text;
    }
    case 3:
      return "text \"" + fuzz::Printable(std::wstring_view(std::get<std::wstring>(value))) + "\"";
    default:
      return "font";
  }
}

void CheckConversions(const PropertyValue& value) {
  const std::string what = Describe(value);
  if (Widened(torvane::ToUInt8(value)) != ReferenceWhole(value, 0, 255)) {
    fuzz::Fail("ToUInt8 differs from the rounded number", what);
  }
  if (Widened(torvane::ToInt16(value)) != ReferenceWhole(value, -32768, 32767)) {
    fuzz::Fail("ToInt16 differs from the rounded number", what);
  }
  if (Widened(torvane::ToInt32(value)) != ReferenceWhole(value, -2147483648.0, 2147483647.0)) {
    fuzz::Fail("ToInt32 differs from the rounded number", what);
  }
  if (torvane::ToBoolean(value) != ReferenceBoolean(value)) {
    fuzz::Fail("ToBoolean differs from the bag's rule", what);
  }
  fuzz::Check(torvane::ToFont(value).has_value() == std::holds_alternative<FontDescription>(value),
              "ToFont gives a font for a value that is none", what);

  const auto text = torvane::ToText(value);
  fuzz::Check(text.has_value() != std::holds_alternative<FontDescription>(value),
              "ToText refuses a value that has a text, or makes one of a font", what);
  if (const auto* t = std::get_if<std::wstring>(&value)) {
    fuzz::Check(text == *t, "ToText changes a text", what);
  }
  if (const auto* b = std::get_if<bool>(&value)) {
    fuzz::Check(text == (*b ? L"True" : L"False"), "ToText of a Boolean", what);
  }
  const auto* d = std::get_if<double>(&value);
  const auto* i = std::get_if<std::int64_t>(&value);
  if ((d != nullptr && std::isfinite(*d)) || i != nullptr) {
    // A number's text reads back as the number, to the 15 digits a double
    // shows, and is plain: no trailing point. Read in long double, whose
    // wider range holds the largest double rounded up to 15 digits.
    const long double number = d != nullptr ? *d : static_cast<long double>(*i);
    const std::string narrow(text->begin(), text->end());
    char* end = nullptr;
    const long double back = std::strtold(narrow.c_str(), &end);
    fuzz::Check(!narrow.empty() && end == narrow.c_str() + narrow.size() && narrow.back() != '.',
                "ToText of a number is not a plain number", what + " -> \"" + narrow + "\"");
    fuzz::Check(std::fabs(back - number) <= 1e-14L * std::fabs(number),
                "ToText of a number loses its value", what + " -> \"" + narrow + "\"");
  }
}

struct Row {
  const char* key;
  PropertyValue defaultValue;
};

// The keys the button reads, each with its default.
const Row& RowOf(std::uint8_t choice) {
  static const Row kRows[] = {
      {"Enabled", true},
      {"Caption", std::wstring(L"Command")},
      {"Font", torvane::DesignFontDescription()},
      {"FirstRun", std::wstring(L"1")},
      {"FontColour", std::wstring(L"0")},
      {"Visible", std::wstring(L"1")},
  };
  return kRows[choice % (sizeof kRows / sizeof kRows[0])];
}

// The value the button writes under each key, of the type it writes.
PropertyValue WrittenValue(std::string_view key, Bytes& bytes) {
  if (key == "Enabled") {
    return (bytes.Take<std::uint8_t>() & 1) != 0;
  }
  if (key == "Caption") {
    return bytes.Text(false);
  }
  if (key == "Font") {
    FontDescription font = torvane::DesignFontDescription();
    font.Weight = (bytes.Take<std::uint8_t>() & 1) != 0 ? 700 : 400;
    font.Underline = (bytes.Take<std::uint8_t>() & 1) != 0;
    return font;
  }
  if (key == "FirstRun") {
    return std::int64_t{bytes.Take<std::uint8_t>()};
  }
  if (key == "FontColour") {
    return std::int64_t{bytes.Take<std::int32_t>()};
  }
  return std::int64_t{bytes.Take<std::uint8_t>() & 1};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const Row& row = RowOf(bytes.Take<std::uint8_t>());
  const bool roundTrip = (bytes.Take<std::uint8_t>() & 1) != 0;

  torvane::PropertyBag bag;
  fuzz::Check(bag.ReadProperty(row.key, row.defaultValue) == row.defaultValue,
              "an empty bag does not give the default", row.key);
  if (roundTrip) {
    const PropertyValue written = WrittenValue(row.key, bytes);
    bag.WriteProperty(row.key, written, row.defaultValue);
    const PropertyValue read = bag.ReadProperty(row.key, row.defaultValue);
    // Left out or stored, the value the button gets back is the one it wrote.
    const bool same = std::holds_alternative<std::int64_t>(written)
                          ? torvane::ToInt32(read) == torvane::ToInt32(written)
                          : (std::holds_alternative<bool>(written)
                                 ? torvane::ToBoolean(read) == torvane::ToBoolean(written)
                                 : read == written);
    fuzz::Check(same, "a written value does not read back", row.key + (": " + Describe(written)));
    return 0;
  }

  const PropertyValue stored = AnyValue(bytes);
  bag.Set(row.key, stored);
  const PropertyValue read = bag.ReadProperty(row.key, row.defaultValue);
  const auto* number = std::get_if<double>(&stored);
  fuzz::Check(read == stored || (number != nullptr && std::isnan(*number)),
              "the bag does not give back what it holds", Describe(stored));
  CheckConversions(read);
  return 0;
}
