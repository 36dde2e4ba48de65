// A digest of the raw float bits of a long trajectory, so builds on
// different compilers and ABIs can be compared exactly.
#pragma once

#include <cstdint>

#include "tests/unit/float_digest.h"
#include "warp/spring_model.h"

namespace torvane {

inline std::uint64_t TrajectoryDigest(int steps) {
  SpringState s;
  s.CentreX = 512;
  s.CentreY = 384;
  InitialiseSprings(s, 3);
  FloatDigest digest;
  for (int i = 0; i < steps; ++i) {
    StepMotion(s, 3);
    digest.Mix(s.PosX);
    digest.Mix(s.PosY);
    digest.Mix(s.VelX);
    digest.Mix(s.VelY);
  }
  return digest.Value();
}

}  // namespace torvane
