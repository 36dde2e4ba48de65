// One frame of the effect: the target shows the source shifted so that the
// point lands in the target's centre.
#pragma once

#include <windows.h>

namespace rt {
class PictureBox;
}

namespace torvane {

void WarpFrameCopy(rt::PictureBox& target, HDC source, double x, double y);

}  // namespace torvane
