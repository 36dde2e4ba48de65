#include "tools/picgen/noise.h"

#include <cmath>

namespace picgen {
namespace {

// Quintic fade: no visible lattice creases in the first or second derivative.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double LatticeValue(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  return HashPoint(x, y, seed) / 4294967296.0;
}

}  // namespace

std::uint32_t HashPoint(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 0x8DA6B343U) ^
                    (static_cast<std::uint32_t>(y) * 0xD8163841U);
  h ^= h >> 16;
  h *= 0x7FEB352DU;
  h ^= h >> 15;
  h *= 0x846CA68BU;
  h ^= h >> 16;
  return h;
}

double ValueNoise(double x, double y, std::uint32_t seed) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const auto ix = static_cast<std::int32_t>(fx);
  const auto iy = static_cast<std::int32_t>(fy);
  const double tx = Fade(x - fx);
  const double ty = Fade(y - fy);
  const double top = LatticeValue(ix, iy, seed) +
                     (LatticeValue(ix + 1, iy, seed) - LatticeValue(ix, iy, seed)) * tx;
  const double bottom = LatticeValue(ix, iy + 1, seed) +
                        (LatticeValue(ix + 1, iy + 1, seed) - LatticeValue(ix, iy + 1, seed)) * tx;
  return top + (bottom - top) * ty;
}

double FractalNoise(double x, double y, int octaves, std::uint32_t seed, double gain) {
  double sum = 0.0;
  double amplitude = 1.0;
  double total = 0.0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave gets its own seed and a shifted origin, so that the lattice
    // points of different octaves never line up.
    sum += ValueNoise(x + i * 17.31, y - i * 9.73, seed + static_cast<std::uint32_t>(i) * 101U) *
           amplitude;
    total += amplitude;
    amplitude *= gain;
    x *= 2.0;
    y *= 2.0;
  }
  return sum / total;
}

double RidgedNoise(double x, double y, int octaves, std::uint32_t seed) {
  double sum = 0.0;
  double amplitude = 1.0;
  double total = 0.0;
  double weight = 1.0;
  for (int i = 0; i < octaves; ++i) {
    const double n =
        ValueNoise(x + i * 17.31, y - i * 9.73, seed + static_cast<std::uint32_t>(i) * 101U);
    double crest = 1.0 - std::fabs(2.0 * n - 1.0);
    crest *= crest * weight;
    weight = crest;
    sum += crest * amplitude;
    total += amplitude;
    amplitude *= 0.5;
    x *= 2.0;
    y *= 2.0;
  }
  return sum / total;
}

std::uint64_t Random::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double Random::Uniform() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

}  // namespace picgen
