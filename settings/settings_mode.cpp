#include "settings/settings_mode.h"

#include "settings/marzul_p.h"

namespace Marzul_B {

void RunSettingsMode(const DialogStart& start) {
  Marzul_P dialog(start);
  dialog.ShowModal();
}

}  // namespace Marzul_B
