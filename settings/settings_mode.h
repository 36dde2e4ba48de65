// Settings mode: the dialog shown modally; the program ends when it closes.
#pragma once

namespace Marzul_B {
void RunSettingsMode();
}
