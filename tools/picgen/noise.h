// Value noise and a small random generator of our own, so that every picture
// comes out the same on every compiler and library.
#pragma once

#include <cstdint>

namespace picgen {

// A well-mixed 32-bit hash of a lattice point.
std::uint32_t HashPoint(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Smoothly interpolated lattice values in [0, 1).
double ValueNoise(double x, double y, std::uint32_t seed);

// Octaves of value noise, each twice the frequency and `gain` times the
// amplitude of the one before, normalised back to [0, 1).
double FractalNoise(double x, double y, int octaves, std::uint32_t seed, double gain = 0.5);

// Sharp crests where the noise crosses its middle, as mountain ridges have.
double RidgedNoise(double x, double y, int octaves, std::uint32_t seed);

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in [0, 1).
  double Uniform();
  double Between(double low, double high) { return low + (high - low) * Uniform(); }

 private:
  std::uint64_t state_;
};

}  // namespace picgen
