// Conversions between the program's UTF-8 and UTF-16 texts and the system's
// ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace rt {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// Bytes of the system's ANSI code page, as the A functions take them.
std::string ToAnsi(std::wstring_view wide);
std::wstring FromAnsi(std::string_view ansi);

}  // namespace rt
