// The runtime's App and Screen objects: where the program lives, the
// system's scale, and the program-wide mouse pointer.
#pragma once

#include <windows.h>

#include <string>

namespace rt {

namespace App {
// The program's folder, without a trailing backslash unless it is a root.
std::wstring Path();
}  // namespace App

namespace Screen {
// The system's dots per inch (96 at 100 %, 144 at 150 %, ...). The design's
// pixels are 96-DPI pixels: pictures are drawn at Dpi / 96 of their size.
int Dpi();
// 1440 / DPI, kept fractional: 7.5 at 192 DPI, 8.57... at 168.
// Square pixels: the same both ways.
double TwipsPerPixelX();
// 0 default, 11 hourglass: overrides every window's own pointer while set.
void SetMousePointer(int pointer);
int MousePointer();
}  // namespace Screen

}  // namespace rt
