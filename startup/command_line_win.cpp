#include "startup/command_line.h"
#include "startup/marzul_b.h"

namespace Marzul_B {

std::u16string CommandLine() {
  const auto* full = reinterpret_cast<const char16_t*>(GetCommandLineW());
  return std::u16string(torvane::ArgumentsOf(full));
}

char16_t SwitchLetter() { return torvane::SwitchLetterOf(CommandLine()); }

}  // namespace Marzul_B
