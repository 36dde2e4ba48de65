// Whether the console display is on: a window registered here receives
// WM_POWERBROADCAST / PBT_POWERSETTINGCHANGE whenever the display goes off,
// on or dimmed, so work that only shows on the screen can stop meanwhile.
#pragma once

#include <windows.h>

#include <optional>

namespace rt {

// GUID_CONSOLE_DISPLAY_STATE, spelled out: older import libraries and
// headers do not carry it.
inline constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

// Follows the console display's state (on, off, dimmed) for one window.
class DisplayPowerWatch {
 public:
  DisplayPowerWatch() = default;
  ~DisplayPowerWatch();  // Unregister()
  DisplayPowerWatch(const DisplayPowerWatch&) = delete;
  DisplayPowerWatch& operator=(const DisplayPowerWatch&) = delete;

  // The window receives the display's state from now on, the present state
  // first. False when the system cannot tell (before Vista, say); then the
  // window simply never hears of the display going off.
  bool Register(HWND window);
  // Ends the notifications; a second call, or one without a registration,
  // does nothing.
  void Unregister();

 private:
  HPOWERNOTIFY registration_ = nullptr;
};

// The display's state reported by a WM_POWERBROADCAST / PBT_POWERSETTINGCHANGE
// for GUID_CONSOLE_DISPLAY_STATE: its DWORD data (0 off, 1 on, 2 dimmed);
// nullopt for any other message.
std::optional<DWORD> ConsoleDisplayStateFrom(UINT message, WPARAM wParam, LPARAM lParam);

// Whether the pictures should keep moving in that state: only a display that
// is off stops them (a dimmed one still shows them).
inline bool DisplayShows(DWORD state) { return state != 0; }

}  // namespace rt
