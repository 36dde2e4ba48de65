#include "startup/marzul_b.h"

namespace Marzul_B {

std::int16_t Density = 0;
std::int32_t ZoomPercent = 100;  // never another value
std::int16_t AnimPointX = 0;
std::int16_t AnimPointY = 0;

}  // namespace Marzul_B
