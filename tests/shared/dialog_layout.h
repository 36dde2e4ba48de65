// Where the settings dialog's windowed controls lie, in client pixels at
// 96 DPI (the design's twips / 15): one table for the C++ tests that place
// them (the e2e tests' is in tests/e2e/test_settings_dialog.py).
#pragma once

namespace dialoglayout {

struct DesignRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  [[nodiscard]] constexpr int Right() const { return Left + Width; }
  [[nodiscard]] constexpr int Bottom() const { return Top + Height; }
};

inline constexpr DesignRect kDisplay{24, 24, 320, 240};
inline constexpr DesignRect kMaster{396, 24, 320, 240};
inline constexpr DesignRect kDensitySpinner{140, 276, 29, 25};
inline constexpr DesignRect kCancel{256, 276, 89, 25};
inline constexpr DesignRect kOk{256, 308, 89, 25};

}  // namespace dialoglayout
