// The eight pieces of a button face at 96 DPI, in drawing order (top-left
// corner, top band, top-right corner, right band, bottom-right corner,
// bottom band, bottom-left corner, left band): where each lands on a face
// whose right pieces start at column `right` and bottom pieces at row
// `bottom`, and where it is cut from the 64 x 25 state picture. One table
// for the layout's test and the window's drawing test.
#pragma once

#include <array>
#include <cstdint>

#include "core/pixel_rect.h"

namespace facepieces {

struct Piece {
  torvane::PixelRect Destination;
  torvane::PixelRect Source;
};

inline std::array<Piece, 8> Expected(std::int32_t right, std::int32_t bottom) {
  const std::int32_t band = right - 4;
  const std::int32_t side = bottom - 4;
  return {{
      {{0, 0, 4, 4}, {0, 0, 4, 4}},
      {{4, 0, band, 4}, {4, 0, 56, 4}},
      {{right, 0, 4, 4}, {60, 0, 4, 4}},
      {{right, 4, 4, side}, {60, 4, 4, 17}},
      {{right, bottom, 4, 4}, {60, 21, 4, 4}},
      {{4, bottom, band, 4}, {4, 21, 56, 4}},
      {{0, bottom, 4, 4}, {0, 21, 4, 4}},
      {{0, 4, 4, side}, {0, 4, 4, 17}},
  }};
}

}  // namespace facepieces
