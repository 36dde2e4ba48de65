#include "core/conversions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace torvane {
namespace {

template <typename Int>
std::optional<Int> RoundInto(double value) {
  if (!std::isfinite(value)) {
    return std::nullopt;
  }
  // Halfway cases go to the even neighbour, whatever the FPU mode says.
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
    rounded += 1.0;
  }
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
    return std::nullopt;
  }
  return static_cast<Int>(rounded);
}

bool IsSkippedBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Turns "[-]digits[.digits][e[-]digits]" (already cleaned) into a double.
std::optional<double> DecimalValue(const std::string& cleaned) {
  if (cleaned.empty()) {
    return 0.0;
  }
  const char* first = cleaned.data();
  const char* last = first + cleaned.size();
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Tiny magnitudes read as zero; huge ones overflow.
    errno = 0;
    const double approx = std::strtod(cleaned.c_str(), nullptr);
    if (std::isinf(approx)) {
      return std::nullopt;
    }
    return 0.0;
  }
  if (ec != std::errc()) {
    return 0.0;
  }
  (void)ptr;
  return value;
}

// &H and &O literals take the 16-bit or 32-bit two's-complement value their
// digits spell, as a literal of that width would.
std::optional<double> RadixValue(std::string_view digits, unsigned radix) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    value = value * radix + static_cast<unsigned>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    if (value > 0xFFFFFFFFull) {
      return std::nullopt;
    }
  }
  if (value <= 0xFFFFull) {
    return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
  }
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

bool IsRadixDigit(char c, unsigned radix) {
  if (radix == 8) {
    return c >= '0' && c <= '7';
  }
  return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

std::string WithoutBlanks(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (const char c : text) {
    if (!IsSkippedBlank(c)) {
      compact.push_back(c);
    }
  }
  return compact;
}

std::string_view WithoutOuterBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && (text[first] == ' ' || text[first] == '\t')) {
    ++first;
  }
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) {
    --last;
  }
  return text.substr(first, last - first);
}

// "&H1F" or "&O17": the digits that follow, up to the first that cannot;
// any other letter after the "&" reads as 0.
std::optional<double> RadixLiteralValue(std::string_view literal) {
  const char kind = static_cast<char>(literal[1] | 0x20);
  const unsigned radix = kind == 'h' ? 16 : (kind == 'o' ? 8 : 0);
  if (radix == 0) {
    return 0.0;
  }
  std::size_t end = 2;
  while (end < literal.size() && IsRadixDigit(literal[end], radix)) {
    ++end;
  }
  return RadixValue(literal.substr(2, end - 2), radix);
}

// Reads a decimal number from the front of a text, step by step, into the
// form the C library reads: "[-]digits[.digits][e[-]digits]".
class NumberScan {
 public:
  explicit NumberScan(std::string_view text) : text_(text) {}

  // A leading sign; only a minus is kept.
  void Sign() {
    if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) {
      if (text_[at_] == '-') {
        cleaned_.push_back('-');
      }
      ++at_;
    }
  }

  // Digits, then more after `separator`: how many digits in all.
  std::size_t Mantissa(std::string_view separator) {
    std::size_t digits = Digits(cleaned_);
    if (!separator.empty() && text_.substr(at_, separator.size()) == separator) {
      cleaned_.push_back('.');
      at_ += separator.size();
      digits += Digits(cleaned_);
    }
    return digits;
  }

  enum class ExponentFound { None, Taken, Bare };
  // An exponent after one of `letters` (either case), taken only with its
  // digits; Bare: the letter (and sign) stand without any, and stay unread.
  ExponentFound Exponent(std::string_view letters) {
    if (at_ >= text_.size() ||
        letters.find(static_cast<char>(text_[at_] | 0x20)) == std::string_view::npos) {
      return ExponentFound::None;
    }
    const std::size_t letter = at_++;
    std::string exponent = "e";
    if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) {
      exponent.push_back(text_[at_++]);
    }
    if (Digits(exponent) == 0) {
      at_ = letter;
      return ExponentFound::Bare;
    }
    cleaned_ += exponent;
    return ExponentFound::Taken;
  }

  bool AtEnd() const { return at_ == text_.size(); }
  std::optional<double> Value() const { return DecimalValue(cleaned_); }

 private:
  std::size_t Digits(std::string& into) {
    const std::size_t first = at_;
    while (at_ < text_.size() && IsDigit(text_[at_])) {
      into.push_back(text_[at_++]);
    }
    return at_ - first;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string cleaned_;
};

}  // namespace

std::optional<std::int16_t> RoundToInt16(double value) { return RoundInto<std::int16_t>(value); }
std::optional<std::int32_t> RoundToInt32(double value) { return RoundInto<std::int32_t>(value); }
std::optional<std::uint8_t> RoundToUInt8(double value) { return RoundInto<std::uint8_t>(value); }

double FloorWhole(double value) { return std::floor(value); }

std::optional<double> ReadLeadingNumber(std::string_view text) {
  // Blanks vanish wherever they stand, so work on the text without them.
  const std::string compact = WithoutBlanks(text);
  if (compact.size() >= 2 && compact[0] == '&') {
    return RadixLiteralValue(compact);
  }
  NumberScan scan(compact);
  scan.Sign();
  if (scan.Mantissa(".") == 0) {
    return 0.0;
  }
  scan.Exponent("ed");  // one without digits ends the number before it
  return scan.Value();
}

std::optional<double> ReadLocaleNumber(std::string_view text, std::string_view decimalSeparator) {
  const std::string_view body = WithoutOuterBlanks(text);
  NumberScan scan(body);
  scan.Sign();
  if (scan.Mantissa(decimalSeparator) == 0) {
    return std::nullopt;
  }
  // The whole field is the number, or it is no number.
  if (scan.Exponent("e") == NumberScan::ExponentFound::Bare || !scan.AtEnd()) {
    return std::nullopt;
  }
  return scan.Value();
}

std::string SignedNumberText(long long value) {
  std::string text = value < 0 ? std::string() : std::string(1, ' ');
  text += std::to_string(value);
  return text;
}

std::string PlainNumberText(long long value) { return std::to_string(value); }

namespace {

template <typename Char>
Char LowerAscii(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

template <typename Char>
bool SameButCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return SameButCase(a, b); }
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) { return SameButCase(a, b); }

}  // namespace torvane
