// The button's six faces, in one table: each state picture, the interaction
// state it is the picture of, and the stored bitmaps drawn for each scale.
// Everything else that names a face goes through this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "resources/resource_ids.h"

namespace torvane {

// The six state pictures, and None for "nothing is drawn".
enum class Picture : std::uint8_t {
  None,
  Normal,
  HighLight,
  Pressed,
  Selected,
  HighLightSelect,
  Disable
};

// FaceState's values; 0 until Initialize.
inline constexpr std::uint8_t StateNormal = 1;
inline constexpr std::uint8_t StateHighLight = 2;
inline constexpr std::uint8_t StateSelected = 3;
inline constexpr std::uint8_t StateHighLightSelect = 4;

struct Face {
  Picture Shown;
  // The FaceState this is the picture of; 0 for a face no state rests in.
  std::uint8_t State;
  // Drawn for 96, 120, 144, 168 and 192 DPI, 64 x 25 pixels at 96.
  std::array<int, 5> Bitmaps;
};

inline constexpr int kFaceWidthPixels = 64;
inline constexpr int kFaceHeightPixels = 25;

// In the order of Picture, None left out.
inline constexpr std::array<Face, 6> kFaces = {{
    {Picture::Normal,
     StateNormal,
     {IDB_SKIN_NORMAL, IDB_SKIN_NORMAL_125, IDB_SKIN_NORMAL_150, IDB_SKIN_NORMAL_175,
      IDB_SKIN_NORMAL_200}},
    {Picture::HighLight,
     StateHighLight,
     {IDB_SKIN_HIGHLIGHT, IDB_SKIN_HIGHLIGHT_125, IDB_SKIN_HIGHLIGHT_150, IDB_SKIN_HIGHLIGHT_175,
      IDB_SKIN_HIGHLIGHT_200}},
    {Picture::Pressed,
     0,
     {IDB_SKIN_PRESSED, IDB_SKIN_PRESSED_125, IDB_SKIN_PRESSED_150, IDB_SKIN_PRESSED_175,
      IDB_SKIN_PRESSED_200}},
    {Picture::Selected,
     StateSelected,
     {IDB_SKIN_SELECTED, IDB_SKIN_SELECTED_125, IDB_SKIN_SELECTED_150, IDB_SKIN_SELECTED_175,
      IDB_SKIN_SELECTED_200}},
    {Picture::HighLightSelect,
     StateHighLightSelect,
     {IDB_SKIN_HIGHLIGHT_SELECT, IDB_SKIN_HIGHLIGHT_SELECT_125, IDB_SKIN_HIGHLIGHT_SELECT_150,
      IDB_SKIN_HIGHLIGHT_SELECT_175, IDB_SKIN_HIGHLIGHT_SELECT_200}},
    {Picture::Disable,
     0,
     {IDB_SKIN_DISABLE, IDB_SKIN_DISABLE_125, IDB_SKIN_DISABLE_150, IDB_SKIN_DISABLE_175,
      IDB_SKIN_DISABLE_200}},
}};

// The row of a picture; Picture::None has none (nullptr).
constexpr const Face* FaceOf(Picture picture) {
  const auto index = static_cast<std::size_t>(picture);
  return index >= 1 && index <= kFaces.size() ? &kFaces[index - 1] : nullptr;
}

// The picture a state rests in; None for 0 and unknown states.
constexpr Picture PictureOfState(std::uint8_t state) {
  for (const Face& face : kFaces) {
    if (face.State != 0 && face.State == state) {
      return face.Shown;
    }
  }
  return Picture::None;
}

}  // namespace torvane

namespace torvane {
// kFaces is indexed by Picture.
static_assert([] {
  for (std::size_t i = 0; i < kFaces.size(); ++i) {
    if (static_cast<std::size_t>(kFaces[i].Shown) != i + 1) {
      return false;
    }
  }
  return true;
}());
}  // namespace torvane
