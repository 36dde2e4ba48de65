// The mass on two springs that the saver's copy point follows. Pure model: no
// window, no device context; the owner sets the centre and reads the pixels.
#pragma once

#include <cstdint>

namespace torvane {

struct SpringState {
  float AnchorRightX = 0.0F;
  float AnchorLeftX = 0.0F;
  float StiffnessLeft = 0.0F;
  float StiffnessRight = 0.0F;
  float RestLength = 0.0F;
  float TimeStep = 0.0F;
  float Mass = 0.0F;
  float PosX = 0.0F;
  float PosY = 0.0F;
  float VelX = 0.0F;
  float VelY = 0.0F;
  std::int16_t CentreX = 0;
  std::int16_t CentreY = 0;
  std::int16_t PixelX = 0;
  std::int16_t PixelY = 0;

  // Working values of a step. They outlive the step because a zero-length
  // spring keeps the unit vector of the one before.
  float UnitX = 0.0F;
  float UnitY = 0.0F;
  float ForceLeft = 0.0F;
  float ForceRight = 0.0F;
  float ForceLeftX = 0.0F;
  float ForceLeftY = 0.0F;
  float ForceRightX = 0.0F;
  float ForceRightY = 0.0F;
  float AccelX = 0.0F;
  float AccelY = 0.0F;
  float LengthLeft = 0.0F;
  float LengthRight = 0.0F;
};

// Pixels per model unit per density step.
inline constexpr int PixelScale = 20;

// Sets the constants and the starting position and velocity in their order,
// then maps the start to pixels. CentreX and CentreY must already be set.
void InitialiseSprings(SpringState& state, std::int16_t density);

// One semi-implicit Euler step, then the pixel mapping with `density`.
void StepMotion(SpringState& state, std::int16_t density);

// PixelX/PixelY from the position; a coordinate that does not fit keeps its
// previous value.
void MapToPixels(SpringState& state, std::int16_t density);

// The same mapping around another centre, for a screen of another size
// driven by the same springs: `point` holds that screen's previous pixels.
struct PixelPoint {
  std::int16_t X = 0;
  std::int16_t Y = 0;
};
void MapToPixels(const SpringState& state, std::int16_t density, std::int16_t centreX,
                 std::int16_t centreY, PixelPoint& point);

}  // namespace torvane
