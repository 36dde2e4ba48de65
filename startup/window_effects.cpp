#include "runtime/system_api.h"
#include "startup/marzul_b.h"

namespace Marzul_B {
namespace {

constexpr int kCaptionAnimation = 3;  // IDANI_CAPTION
constexpr UINT kSetScreenSaverRunning = 97;
constexpr UINT kSetScreenSaveActive = 17;

RECT PointRect() { return RECT{AnimPointX, AnimPointY, AnimPointX, AnimPointY}; }

RECT WindowRect(HWND window) {
  RECT r{};
  rt::System().GetWindowRect(window, &r);
  return r;
}

}  // namespace

void AnimateOpen(HWND window) {
  const RECT from = PointRect();
  const RECT to = WindowRect(window);
  rt::System().DrawAnimatedRects(window, kCaptionAnimation, &from, &to);
}

void AnimateClose(HWND window) {
  const RECT to = PointRect();
  const RECT from = WindowRect(window);
  rt::System().DrawAnimatedRects(window, kCaptionAnimation, &from, &to);
}

void SetSaverRunning(std::int16_t stopped) {
  // The flag is the complement: False (0) says a saver runs.
  const auto running = static_cast<std::int16_t>(~stopped);
  rt::System().SystemParametersInfoA(kSetScreenSaverRunning, static_cast<UINT>(running), nullptr,
                                     0);
}

void EnableScreenSaving() {
  rt::System().SystemParametersInfoA(kSetScreenSaveActive, 1, nullptr, 0);
}

}  // namespace Marzul_B
