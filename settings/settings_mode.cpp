#include "settings/settings_mode.h"

namespace Marzul_B {

// The settings dialog is not part of the program yet: settings mode opens
// nothing and ends.
void RunSettingsMode() {}

}  // namespace Marzul_B
