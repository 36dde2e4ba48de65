#include "warp/spring_model.h"

#include <cfloat>
#include <cmath>

#include "core/conversions.h"

namespace torvane {
namespace {

// Every assignment is worked out in double and stored as a float; a value
// that cannot be stored (division by zero, float overflow) leaves the field.
void Store(float& target, double value) {
  if (std::isfinite(value) && std::fabs(value) <= FLT_MAX) {
    target = static_cast<float>(value);
  }
}

void StoreQuotient(float& target, double numerator, double denominator) {
  if (denominator != 0.0) {
    Store(target, numerator / denominator);
  }
}

double Sq(double v) { return v * v; }

// Steps 1 to 4 for one spring; returns the force components through fx, fy.
void PullTowards(SpringState& s, float anchorX, float stiffness, float& length, float& force,
                 float& fx, float& fy) {
  Store(length, std::sqrt(Sq(static_cast<double>(anchorX) - s.PosX) + Sq(s.PosY)));
  if (length > s.RestLength) {
    Store(force, (static_cast<double>(length) - s.RestLength) * stiffness);
  } else {
    force = 0.0F;
  }
  StoreQuotient(s.UnitX, static_cast<double>(anchorX) - s.PosX, length);
  StoreQuotient(s.UnitY, -static_cast<double>(s.PosY), length);
  Store(fx, static_cast<double>(force) * s.UnitX);
  Store(fy, static_cast<double>(force) * s.UnitY);
}

}  // namespace

void MapToPixels(const SpringState& s, std::int16_t density, std::int16_t centreX,
                 std::int16_t centreY, PixelPoint& point) {
  const double scaledX = static_cast<double>(s.PosX) * PixelScale * density;
  const double scaledY = static_cast<double>(s.PosY) * PixelScale * density;
  if (const auto x = RoundToInt16(scaledX + centreX)) {
    point.X = *x;
  }
  if (const auto y = RoundToInt16(centreY - scaledY)) {
    point.Y = *y;
  }
}

void MapToPixels(SpringState& s, std::int16_t density) {
  PixelPoint point{s.PixelX, s.PixelY};
  MapToPixels(s, density, s.CentreX, s.CentreY, point);
  s.PixelX = point.X;
  s.PixelY = point.Y;
}

void InitialiseSprings(SpringState& s, std::int16_t density) {
  s.AnchorRightX = 1.0F;
  s.AnchorLeftX = -1.0F;
  s.StiffnessLeft = 1.0F;
  s.StiffnessRight = 1.0F;
  Store(s.RestLength, 0.2);
  Store(s.TimeStep, 0.02);
  s.Mass = 1.0F;
  Store(s.PosX, 16.0 / 10.0);
  Store(s.PosY, 10.0 / 10.0);  // NOLINT(misc-redundant-expression): in tenths, as the rest
  Store(s.VelX, 14.0 / 10.0);
  Store(s.VelY, 18.0 / 10.0);
  MapToPixels(s, density);
}

void StepMotion(SpringState& s, std::int16_t density) {
  PullTowards(s, s.AnchorLeftX, s.StiffnessLeft, s.LengthLeft, s.ForceLeft, s.ForceLeftX,
              s.ForceLeftY);
  PullTowards(s, s.AnchorRightX, s.StiffnessRight, s.LengthRight, s.ForceRight, s.ForceRightX,
              s.ForceRightY);
  StoreQuotient(s.AccelX, static_cast<double>(s.ForceLeftX) + s.ForceRightX, s.Mass);
  StoreQuotient(s.AccelY, static_cast<double>(s.ForceLeftY) + s.ForceRightY, s.Mass);
  Store(s.VelX, static_cast<double>(s.AccelX) * s.TimeStep + s.VelX);
  Store(s.VelY, static_cast<double>(s.AccelY) * s.TimeStep + s.VelY);
  Store(s.PosX, static_cast<double>(s.VelX) * s.TimeStep + s.PosX);
  Store(s.PosY, static_cast<double>(s.VelY) * s.TimeStep + s.PosY);
  MapToPixels(s, density);
}

}  // namespace torvane
