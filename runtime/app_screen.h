// The runtime's App and Screen objects: where the program lives, how big the
// screen is in twips, and the program-wide mouse pointer.
#pragma once

#include <windows.h>

#include <string>

namespace rt {

namespace App {
// The program's folder, without a trailing backslash unless it is a root.
std::wstring Path();
}  // namespace App

namespace Screen {
int TwipsPerPixelX();
int TwipsPerPixelY();
// The primary screen's size in twips.
double Width();
double Height();
// 0 default, 11 hourglass: overrides every window's own pointer while set.
void SetMousePointer(int pointer);
int MousePointer();
}  // namespace Screen

// Twips to whole pixels and back, at the screen's resolution.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

}  // namespace rt
