#include "settings/dialog_logic.h"

#include <algorithm>
#include <cmath>

#include "core/conversions.h"

namespace torvane {
namespace {

std::optional<std::int32_t> FreeShare(double screen, double form, std::int32_t parts) {
  const auto free = RoundToInt32(screen - form);
  if (!free) {
    return std::nullopt;
  }
  return *free / parts;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

DialogPosition DialogPlacement(double screenWidth, double screenHeight, double formWidth,
                               double formHeight) {
  return DialogPosition{FreeShare(screenWidth, formWidth, 2),
                        FreeShare(screenHeight, formHeight, 3)};
}

std::vector<GradientRow> BackgroundGradient(double scaleHeight) {
  std::vector<GradientRow> rows;
  const double k = scaleHeight / 3.142;
  const auto last = RoundToInt16(scaleHeight);
  if (!last) {
    return rows;
  }
  rows.reserve(static_cast<std::size_t>(std::max<int>(*last + 1, 0)));
  std::int16_t v = 0;
  for (int i = 0; i <= *last; ++i) {
    if (const auto shade = RoundToInt16(std::fabs(std::sin(i / k) * 220.0))) {
      v = *shade;
    }
    const auto level = static_cast<std::uint8_t>(v);
    rows.push_back(GradientRow{i, level, level, static_cast<std::uint8_t>(v + 30)});
  }
  return rows;
}

std::int16_t SpinnerValueFor(std::int16_t density) {
  return std::clamp(density, kSpinnerMin, kSpinnerMax);
}

std::optional<std::int32_t> SampleCentre(double scaleSize) {
  const auto size = RoundToInt32(scaleSize);
  if (!size) {
    return std::nullopt;
  }
  return *size / 2;
}

bool SameStoredValue(std::string_view written, std::string_view readBack) {
  return TrimBlanks(written) == TrimBlanks(readBack);
}

}  // namespace torvane
