// A digest of the raw float bits of a long trajectory, so builds on
// different compilers and ABIs can be compared exactly.
#pragma once

#include <cstdint>
#include <cstring>

#include "warp/spring_model.h"

namespace torvane {

inline std::uint64_t TrajectoryDigest(int steps) {
  SpringState s;
  s.CentreX = 512;
  s.CentreY = 384;
  InitialiseSprings(s, 3);
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  const auto mix = [&](float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      hash = (hash ^ ((bits >> (8 * i)) & 0xFFU)) * 1099511628211ULL;
    }
  };
  for (int i = 0; i < steps; ++i) {
    StepMotion(s, 3);
    mix(s.PosX);
    mix(s.PosY);
    mix(s.VelX);
    mix(s.VelY);
  }
  return hash;
}

}  // namespace torvane
