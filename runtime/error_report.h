// The runtime's report of an error no handler trapped: the user sees what
// went wrong, and the program ends with the error's number as its status.
#pragma once

#include <string>

namespace rt {

enum class RuntimeError : int { Overflow = 6 };

[[noreturn]] void ReportAndEnd(RuntimeError error);

}  // namespace rt
