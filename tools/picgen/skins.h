// The six pictures of the push button's frame, one per visual state.
#pragma once

#include <string_view>
#include <vector>

#include "tools/picgen/image.h"

namespace picgen {

inline constexpr int kSkinWidth = 64;
inline constexpr int kSkinHeight = 25;

struct NamedSkin {
  std::string_view Name;
  Image Picture;
};

// Normal, HighLight, Pressed, Selected, HighLightSelect, Disable.
std::vector<NamedSkin> DrawSkins();

// The same six drawn at `scale` (above 1) x 64 x 25, rounded to whole pixels.
std::vector<NamedSkin> DrawScaledSkins(double scale);

}  // namespace picgen
