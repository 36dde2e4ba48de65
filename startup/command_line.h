// Reading the switch and the preview host's handle from the command line.
// Works on UTF-16 text as the system hands it over, so "the second
// character" is the second character whatever the text holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torvane {

// The arguments of a full command line: the program's name (quoted or not)
// and the blanks after it removed.
std::u16string_view ArgumentsOf(std::u16string_view fullCommandLine);

// The second character, upper-cased; 0 when the line is shorter than two.
char16_t SwitchLetterOf(std::u16string_view commandLine);

// The host handle from the fourth character on: the lenient leading number,
// rounded to 32 bits. nullopt when it does not fit (an overflow).
std::optional<std::int32_t> HostWindowOf(std::u16string_view commandLine);

enum class StartMode { Preview, Settings, Quit, Run, TestRun };

// The mode table, tested in its order.
StartMode ModeOf(std::u16string_view commandLine);

}  // namespace torvane
