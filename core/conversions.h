// Value conversions the whole program relies on. Every piece that turns a
// floating value into an integer, or text into a number, comes through here,
// so the rounding and failure rules hold in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// Nearest integer, ties to even; nullopt when the rounded value does not fit
// (or the value is not a number). A failed conversion leaves the caller's
// target alone.
std::optional<std::int16_t> RoundToInt16(double value);
std::optional<std::int32_t> RoundToInt32(double value);
std::optional<std::uint8_t> RoundToUInt8(double value);

// Whole number towards minus infinity (2.9 -> 2, -1.5 -> -2).
double FloorWhole(double value);

// The command line's lenient leading-number reading: blanks, tabs and line
// feeds are skipped wherever they stand, reading stops at the first character
// that cannot continue the number, and text without a number gives 0.
// Understands a sign, a decimal point, an exponent (E or D) and the &H / &O
// radix prefixes. nullopt only when the number is too large for a double.
std::optional<double> ReadLeadingNumber(std::string_view text);

// The settings file's number reading: the whole text must be a number, with
// leading and trailing blanks allowed and the user's decimal separator.
std::optional<double> ReadLocaleNumber(std::string_view text, std::string_view decimalSeparator);

// Decimal text with one leading blank reserved for the sign: 3 -> " 3", -3 -> "-3".
std::string SignedNumberText(long long value);

// Plain decimal text: 3 -> "3", -3 -> "-3".
std::string PlainNumberText(long long value);

// The same text but for the case of the letters A to Z: how names and
// keywords are matched (a member found by name, "True" for true).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace torvane
