// Settings mode: the dialog shown modally; the program ends when it closes.
#pragma once

struct DialogStart;

namespace Marzul_B {
void RunSettingsMode(const DialogStart& start);
}
