// The saver's motion written a second time, from its description alone and
// in the plainest form: a point on two springs anchored at (-1, 0) and
// (+1, 0), both of rest length 0.2 and stiffness 1, mass 1, time step 0.02,
// semi-implicit Euler, every stored value a 32-bit float and every
// expression worked in double. The tests hold the production model against
// it, so the golden trajectory digest is something this reproduces, not a
// number that regenerating could make agree with any change.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "tests/unit/float_digest.h"

namespace torvane::reference {

struct Motion {
  float x = static_cast<float>(16.0 / 10.0);
  // In tenths, as the others.
  float y = static_cast<float>(10.0 / 10.0);  // NOLINT(misc-redundant-expression)
  float vx = static_cast<float>(14.0 / 10.0);
  float vy = static_cast<float>(18.0 / 10.0);
  // The unit vector outlives a step: a spring of no length keeps the last.
  float ux = 0.0F;
  float uy = 0.0F;

  // The pull of the spring anchored at (anchorX, 0) on the point.
  void Pull(float anchorX, float& fx, float& fy) {
    const float restLength = 0.2F;
    const double dx = static_cast<double>(anchorX) - x;
    const auto length = static_cast<float>(std::sqrt(dx * dx + static_cast<double>(y) * y));
    const float force =
        length > restLength ? static_cast<float>(static_cast<double>(length) - restLength) : 0.0F;
    if (length != 0.0F) {
      ux = static_cast<float>((static_cast<double>(anchorX) - x) / length);
      uy = static_cast<float>(-static_cast<double>(y) / length);
    }
    fx = static_cast<float>(static_cast<double>(force) * ux);
    fy = static_cast<float>(static_cast<double>(force) * uy);
  }

  void Step() {
    const float dt = 0.02F;
    float leftX = 0.0F;
    float leftY = 0.0F;
    float rightX = 0.0F;
    float rightY = 0.0F;
    Pull(-1.0F, leftX, leftY);
    Pull(1.0F, rightX, rightY);
    const auto ax = static_cast<float>(static_cast<double>(leftX) + rightX);
    const auto ay = static_cast<float>(static_cast<double>(leftY) + rightY);
    vx = static_cast<float>(static_cast<double>(ax) * dt + vx);
    vy = static_cast<float>(static_cast<double>(ay) * dt + vy);
    x = static_cast<float>(static_cast<double>(vx) * dt + x);
    y = static_cast<float>(static_cast<double>(vy) * dt + y);
  }
};

// Screen pixels: 20 pixels per unit per density step, y downwards, rounded
// half to even; nothing when it does not fit 16 bits.
inline std::optional<std::int16_t> Pixel(double value) {
  const double rounded = std::nearbyint(value);
  // Not De Morgan's form: NaN fails both comparisons and must be refused.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) {  // NOLINT(readability-simplify-boolean-expr)
    return std::nullopt;
  }
  return static_cast<std::int16_t>(rounded);
}

inline std::optional<std::int16_t> PixelX(const Motion& m, int density, int centreX) {
  return Pixel(static_cast<double>(m.x) * 20 * density + centreX);
}

inline std::optional<std::int16_t> PixelY(const Motion& m, int density, int centreY) {
  return Pixel(centreY - static_cast<double>(m.y) * 20 * density);
}

// The digest of x, y, vx, vy after each of `steps` steps.
inline std::uint64_t Digest(int steps) {
  Motion m;
  FloatDigest digest;
  for (int i = 0; i < steps; ++i) {
    m.Step();
    digest.Mix(m.x);
    digest.Mix(m.y);
    digest.Mix(m.vx);
    digest.Mix(m.vy);
  }
  return digest.Value();
}

}  // namespace torvane::reference
