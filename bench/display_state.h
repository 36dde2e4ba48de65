// The message the system sends a window registered for the console
// display's state, for the bench and the tests to send as the system would.
#pragma once

#include <windows.h>

#include <cstring>

#include "runtime/display_power.h"

namespace measure {

// The display went off (0), on (1) or dimmed (2).
inline void SendDisplayState(HWND window, DWORD state) {
  struct {
    POWERBROADCAST_SETTING Setting;
    DWORD Rest;  // Data holds one byte; the state takes four
  } message{};
  message.Setting.PowerSetting = rt::kConsoleDisplayState;
  message.Setting.DataLength = sizeof(DWORD);
  std::memcpy(message.Setting.Data, &state, sizeof state);
  SendMessageW(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
               reinterpret_cast<LPARAM>(&message.Setting));
}

}  // namespace measure
