#include "runtime/high_contrast.h"

#include "runtime/system_api.h"

namespace rt {

bool HighContrastOn() {
  HIGHCONTRASTW setting{};
  setting.cbSize = sizeof setting;
  return System().SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) !=
             FALSE &&
         (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace rt
