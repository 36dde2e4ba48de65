#include "settings/settings_mode.h"

#include "settings/marzul_p.h"

namespace Marzul_B {

void RunSettingsMode() {
  Marzul_P dialog;
  dialog.ShowModal();
}

}  // namespace Marzul_B
