// Whether the system's high-contrast setting is on: the windows then draw
// in the system's colours (GetSysColor) instead of their own.
#pragma once

#include <windows.h>

namespace rt {

bool HighContrastOn();

// A system colour as a colour value the runtime resolves when it draws
// (0x800000nn), for a control's text colour.
constexpr COLORREF SystemColour(int index) { return 0x80000000U | static_cast<COLORREF>(index); }

}  // namespace rt
