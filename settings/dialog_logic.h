// The settings dialog's decisions that need no window: where it sits on the
// screen, the rows of its background, the spinner's range, and whether the
// settings file took what was written.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace torvane {

// The dialog's outer size at run time, in twips.
inline constexpr double kDialogOuterWidth = 5640.0;
inline constexpr double kDialogOuterHeight = 5760.0;

// The spinner's limits: the value label has room for two digits, and the
// down arrow raises the value, as "↓high" beside it says.
inline constexpr std::int16_t kSpinnerMin = 1;
inline constexpr std::int16_t kSpinnerMax = 10;

// Centred across, a third of the free height from the top (twips). Either
// coordinate whose difference does not fit 32 bits is nullopt and stays put.
struct DialogPosition {
  std::optional<std::int32_t> Left;
  std::optional<std::int32_t> Top;
};
DialogPosition DialogPlacement(double screenWidth, double screenHeight, double formWidth,
                               double formHeight);

// One line of the background, drawn across the whole width at row Y.
struct GradientRow {
  int Y = 0;
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const GradientRow&, const GradientRow&) = default;
};
// Rows 0 to the rounded height inclusive: dark blue at the top and bottom,
// light at half the height (half a sine period over the height). A row
// whose shade cannot be computed takes the shade of the row before.
std::vector<GradientRow> BackgroundGradient(double scaleHeight);

// The spinner's value for a stored density: the nearest value in range, so
// what the label shows is what OK saves.
std::int16_t SpinnerValueFor(std::int16_t density);

// The centre of a sample box side in pixels: the rounded size halved,
// remainder dropped; nullopt when the size does not fit 32 bits.
std::optional<std::int32_t> SampleCentre(double scaleSize);

// Whether the value read back from the settings file is the one written.
// The profile functions trim blanks around a value (Wine already when
// writing), so " 7" written reads back as "7".
bool SameStoredValue(std::string_view written, std::string_view readBack);

}  // namespace torvane
