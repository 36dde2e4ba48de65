// What the button tells assistive technology and how it looks in high
// contrast, decided from its state machine alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "button/command_logic.h"
#include "button/faces.h"

namespace torvane {
namespace {

constexpr std::uint8_t N = StateNormal;
constexpr std::uint8_t HL = StateHighLight;
constexpr std::uint8_t S = StateSelected;
constexpr std::uint8_t HLS = StateHighLightSelect;

TEST(CommandAccess, StatesComeFromTheStateMachine) {
  struct Row {
    std::uint8_t state = 0;
    bool held = false;
    bool enabled = false;
    AccessibleStates want;
    bool space = false;  // focusable, focused, hot, pressed, unavailable
  };
  const Row rows[] = {
      {0, false, true, {true, false, false, false, false}},
      {N, false, true, {true, false, false, false, false}},
      {HL, false, true, {true, false, true, false, false}},
      {S, false, true, {true, true, false, false, false}},
      {HLS, false, true, {true, true, true, false, false}},
      // Held where a release clicks: pressed. Dragged off a focused button
      // (Selected, still held) a release clicks nothing: not pressed.
      {HLS, true, true, {true, true, true, true, false}},
      {HL, true, true, {true, false, true, true, false}},
      {N, true, true, {true, false, false, true, false}},
      {S, true, true, {true, true, false, false, false}},
      // Space held: pressed, the pointer over the button or not.
      {S, false, true, {true, true, false, true, false}, true},
      {HLS, false, true, {true, true, true, true, false}, true},
      // Disabled: whatever state it keeps, only unavailable.
      {HLS, true, false, {false, false, false, false, true}},
      {S, false, false, {false, false, false, false, true}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(AccessibleStatesOf(ButtonState{r.state, r.held, r.space}, r.enabled), r.want)
        << "state " << int{r.state} << (r.held ? " held" : "") << (r.space ? " space" : "")
        << (r.enabled ? "" : " disabled");
  }
}

TEST(CommandAccess, HighContrastFaceFollowsTheStates) {
  using C = SystemColour;
  struct Row {
    std::uint8_t state = 0;
    bool enabled = false;
    ContrastFace want;
  };
  const Row rows[] = {
      {N, true, {C::ButtonFace, C::ButtonText, false}},
      {HL, true, {C::Highlight, C::HighlightText, false}},
      {S, true, {C::ButtonFace, C::ButtonText, true}},
      {HLS, true, {C::Highlight, C::HighlightText, true}},
      {HLS, false, {C::ButtonFace, C::GrayText, false}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ContrastFaceOf(ButtonState{r.state, false}, r.enabled), r.want)
        << "state " << int{r.state} << (r.enabled ? "" : " disabled");
  }
}

// Each state rests in its own picture; Pressed and Disable are drawn over a
// state, never one of their own.
TEST(CommandFaces, OneRowPerPictureAndTheStatesTheyShow) {
  EXPECT_EQ(PictureOfState(N), Picture::Normal);
  EXPECT_EQ(PictureOfState(HL), Picture::HighLight);
  EXPECT_EQ(PictureOfState(S), Picture::Selected);
  EXPECT_EQ(PictureOfState(HLS), Picture::HighLightSelect);
  EXPECT_EQ(PictureOfState(0), Picture::None);
  EXPECT_EQ(PictureOfState(5), Picture::None);
  EXPECT_EQ(FaceOf(Picture::None), nullptr);
  for (const Face& face : kFaces) {
    EXPECT_EQ(FaceOf(face.Shown), &face);
    for (const Face& other : kFaces) {
      if (&other != &face) {
        for (const int id : face.Bitmaps) {
          for (const int otherId : other.Bitmaps) {
            EXPECT_NE(id, otherId) << "two faces share a stored bitmap";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace torvane
