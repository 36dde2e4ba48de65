// Shared by the fuzzers: turning libFuzzer's bytes into the text a reader
// sees, the C library's view of what a number is, and stopping with a
// readable report when a result is wrong, so that libFuzzer keeps the input
// as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// Raw bytes are a poor source of well-formed numbers; picking every
// character from a small alphabet lets the fuzzer reach the deep branches of
// a number reader quickly.
template <typename Char>
std::basic_string<Char> FromAlphabet(const std::uint8_t* data, std::size_t size,
                                     std::basic_string_view<Char> alphabet) {
  std::basic_string<Char> text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(alphabet[data[i] % alphabet.size()]);
  }
  return text;
}

// A stored number as the C library sees it: after trimming blanks and tabs
// and swapping the separator for '.', a text of plain decimal characters
// that strtod reads to its end is a number, and nothing else is. An
// infinite result is a number too large for a double.
inline std::optional<double> StrtodNumber(std::string_view text, char separator) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  std::string body(text.substr(first, text.find_last_not_of(" \t") - first + 1));
  if (body.find_first_not_of("+-0123456789.,eE") != std::string::npos) {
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

inline std::string Printable(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text.substr(0, 200)) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char code[12];
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out;
}

inline std::string Printable(std::wstring_view text) {
  return Printable(std::u16string(text.begin(), text.end()));
}

inline std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, 200)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    }
  }
  return out;
}

template <typename Text>
[[noreturn]] void Fail(const char* what, const Text& input, const std::string& detail = {}) {
  std::fprintf(stderr, "MISMATCH: %s\n  input: \"%s\"\n", what, Printable(input).c_str());
  if (!detail.empty()) {
    std::fprintf(stderr, "  %s\n", detail.c_str());
  }
  std::abort();
}

template <typename Text>
void Check(bool holds, const char* what, const Text& input) {
  if (!holds) {
    Fail(what, input);
  }
}

}  // namespace fuzz
