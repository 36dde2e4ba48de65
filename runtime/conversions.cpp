/*
 * Converts between text and numbers and compares text without regard to ASCII case. There are two
 * text readers: ReadLeadingNumber takes whatever number the text starts with and gives 0 when
 * there is none, while ReadLocaleNumber wants the whole text to be a number. Both rewrite their
 * input into one plain form with '.' and 'e' and leave the arithmetic to DecimalValue. Results
 * that do not fit come back as nullopt, so a caller must test before using the value. Nothing is
 * kept between calls.
 */
#include "runtime/conversions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace torvane {
namespace {

// Rounds first and checks the range afterwards, so the limit applies to the rounded value: for 16
// bits 32767.4 gives 32767, but 32767.5 goes to the even 32768 and yields nullopt.
template <typename Int>
std::optional<Int> RoundInto(double value) {
  // NaN would pass both range comparisons below, and casting it to an integer is undefined.
  if (!std::isfinite(value)) {
    return std::nullopt;
  }
  // Halfway cases go to the even neighbour, whatever the FPU mode says.
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  // floor goes down for negatives too, so the fraction is never negative: 2.5 stays at 2, 3.5
  // becomes 4, and -2.5 starts at -3, which is odd, and becomes -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
    rounded += 1.0;
  }
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
    return std::nullopt;
  }
  return static_cast<Int>(rounded);
}

// A carriage return is not skipped, so it ends a number.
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
  // from_chars reports too large and too small alike and leaves value untouched; strtod tells them
  // apart, giving infinity for 1e400 and a value at or near zero for 1e-400.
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
  // The check after each digit keeps value within 32 bits before the next multiplication, so the
  // 64-bit total cannot wrap however long the text is. No digits at all give 0.
  std::uint64_t value = 0;
  for (const char c : digits) {
    value = value * radix + static_cast<unsigned>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    if (value > 0xFFFFFFFFull) {
      return std::nullopt;
    }
  }
  // The value picks the width, not the number of digits: FFFF gives -1 and 8000 gives -32768,
  // while 10000 in hex is past 16 bits and gives 65536.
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

}  // namespace

std::optional<std::int16_t> RoundToInt16(double value) { return RoundInto<std::int16_t>(value); }
std::optional<std::int32_t> RoundToInt32(double value) { return RoundInto<std::int32_t>(value); }
std::optional<std::uint8_t> RoundToUInt8(double value) { return RoundInto<std::uint8_t>(value); }

// Goes towards minus infinity, so -1.5 gives -2.
double FloorWhole(double value) { return std::floor(value); }

// Stops at the first character that cannot continue the number, without an error: "1 2 3abc" gives
// 123. nullopt means only that the number is too large.
std::optional<double> ReadLeadingNumber(std::string_view text) {
  // Blanks vanish wherever they stand, so work on the text without them.
  std::string compact;
  compact.reserve(text.size());
  for (const char c : text) {
    if (!IsSkippedBlank(c)) {
      compact.push_back(c);
    }
  }

  std::size_t i = 0;
  if (compact.size() >= 2 && compact[0] == '&') {
    const char kind = static_cast<char>(compact[1] | 0x20);
    unsigned radix = 0;
    const std::size_t start = 2;
    if (kind == 'h') {
      radix = 16;
    } else if (kind == 'o') {
      radix = 8;
    }
    // Digits end at the first one the radix does not have, so "&O18" reads as 1.
    if (radix != 0) {
      std::size_t end = start;
      while (end < compact.size() && IsRadixDigit(compact[end], radix)) {
        ++end;
      }
      return RadixValue(std::string_view(compact).substr(start, end - start), radix);
    }
    return 0.0;
  }

  std::string cleaned;
  cleaned.reserve(compact.size());
  if (i < compact.size() && (compact[i] == '-' || compact[i] == '+')) {
    // A plus sign is dropped because from_chars does not accept a leading one.
    if (compact[i] == '-') {
      cleaned.push_back('-');
    }
    ++i;
  }
  std::size_t mantissaDigits = 0;
  while (i < compact.size() && IsDigit(compact[i])) {
    cleaned.push_back(compact[i++]);
    ++mantissaDigits;
  }
  if (i < compact.size() && compact[i] == '.') {
    cleaned.push_back('.');
    ++i;
    while (i < compact.size() && IsDigit(compact[i])) {
      cleaned.push_back(compact[i++]);
      ++mantissaDigits;
    }
  }
  // A lone sign or point is no number; one digit on either side of the point is enough, as in ".5"
  // or "5.".
  if (mantissaDigits == 0) {
    return 0.0;
  }
  if (i < compact.size()) {
    const char e = static_cast<char>(compact[i] | 0x20);
    if (e == 'e' || e == 'd') {
      std::size_t j = i + 1;
      // The exponent is gathered apart and added only once it has a digit, so "12e+" still reads
      // as 12. A 'd' marks an exponent too and is written as 'e': "1d3" gives 1000.
      std::string exponent = "e";
      if (j < compact.size() && (compact[j] == '-' || compact[j] == '+')) {
        exponent.push_back(compact[j++]);
      }
      if (j < compact.size() && IsDigit(compact[j])) {
        while (j < compact.size() && IsDigit(compact[j])) {
          exponent.push_back(compact[j++]);
        }
        cleaned += exponent;
      }
    }
  }
  return DecimalValue(cleaned);
}

// Blanks are allowed only at the ends, and anything left over makes the result nullopt, as does a
// number that is too large.
std::optional<double> ReadLocaleNumber(std::string_view text, std::string_view decimalSeparator) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && (text[first] == ' ' || text[first] == '\t')) {
    ++first;
  }
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) {
    --last;
  }
  const std::string_view body = text.substr(first, last - first);
  if (body.empty()) {
    return std::nullopt;
  }

  std::string cleaned;
  cleaned.reserve(body.size());
  std::size_t i = 0;
  if (body[i] == '-' || body[i] == '+') {
    if (body[i] == '-') {
      cleaned.push_back('-');
    }
    ++i;
  }
  std::size_t digits = 0;
  while (i < body.size() && IsDigit(body[i])) {
    cleaned.push_back(body[i++]);
    ++digits;
  }
  // The separator may be longer than one character; an empty one means no fraction is accepted.
  // With "," the text "1,5" becomes "1.5".
  if (!decimalSeparator.empty() && body.substr(i, decimalSeparator.size()) == decimalSeparator) {
    cleaned.push_back('.');
    i += decimalSeparator.size();
    while (i < body.size() && IsDigit(body[i])) {
      cleaned.push_back(body[i++]);
      ++digits;
    }
  }
  if (digits == 0) {
    return std::nullopt;
  }
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    cleaned.push_back('e');
    ++i;
    if (i < body.size() && (body[i] == '-' || body[i] == '+')) {
      cleaned.push_back(body[i++]);
    }
    std::size_t exponentDigits = 0;
    while (i < body.size() && IsDigit(body[i])) {
      cleaned.push_back(body[i++]);
      ++exponentDigits;
    }
    // Unlike in ReadLeadingNumber, an exponent without digits rejects the whole text.
    if (exponentDigits == 0) {
      return std::nullopt;
    }
  }
  if (i != body.size()) {
    return std::nullopt;
  }
  return DecimalValue(cleaned);
}

// A leading space holds the place of the sign: 5 gives " 5" and -5 gives "-5".
std::string SignedNumberText(long long value) {
  std::string text = value < 0 ? std::string() : std::string(1, ' ');
  text += std::to_string(value);
  return text;
}

std::string PlainNumberText(long long value) { return std::to_string(value); }

namespace {

// Changes only A to Z; other characters, accented letters included, must match exactly.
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
