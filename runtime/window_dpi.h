// The DPI of each window, asked of the window itself. A program that is
// per-monitor aware has no one DPI: each monitor has its own scale and a
// window takes the scale of the monitor it is on, hearing of a change by
// WM_DPICHANGED.
//
// Which Windows answers how:
//   Windows 10 1607 and later  GetDpiForWindow (user32): the window's own DPI;
//                              from 1703 the manifest's PerMonitorV2 also
//                              scales the title bar and the system's controls.
//   Windows 8.1                GetDpiForMonitor (shcore) of the window's
//                              monitor: per-monitor, version 1.
//   Windows Vista and 7        the system DPI for every window.
// The functions are looked up by name, so the program starts on each.
#pragma once

#include <windows.h>

#include "core/display_scale.h"

namespace rt {

// The system's dots per inch: 96 at 100 %, 144 at 150 %, ...
int SystemDpi();
// The DPI the system gives the window now (above), or the system DPI.
int SystemDpiForWindow(HWND window);
// The DPI of the monitor that holds `point`, or the system DPI.
int DpiAtPoint(POINT point);

// The scale a window lays itself out at: that of the nearest window up its
// parent chain that keeps one (a form keeps its own from when it is made
// and takes the new one at each WM_DPICHANGED), else what the system says.
torvane::DisplayScale ScaleOf(HWND window);
void KeepScale(HWND window, int dpi);

// Twips to whole pixels and back at a window's scale.
int TwipsToPixels(HWND window, double twips);
double PixelsToTwips(HWND window, int pixels);

// The outer size of a window whose client area is `client`, with the
// frame drawn for `dpi` where the system can say (Windows 10 1607 on).
RECT OuterRectForDpi(RECT client, DWORD style, DWORD exStyle, int dpi);

}  // namespace rt
