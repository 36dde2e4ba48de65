// Pixels and colour arithmetic shared by every picture the generator draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picgen {

struct Rgb {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// 0xRRGGBB, the way colours are written down.
constexpr Rgb Hex(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

// A colour while it is being computed: unclamped, not yet rounded.
struct Colour {
  double R = 0.0;
  double G = 0.0;
  double B = 0.0;

  Colour operator+(const Colour& o) const { return {R + o.R, G + o.G, B + o.B}; }
  Colour operator-(const Colour& o) const { return {R - o.R, G - o.G, B - o.B}; }
  Colour operator*(double k) const { return {R * k, G * k, B * k}; }
  Colour& operator+=(const Colour& o) { return *this = *this + o; }
};

inline Colour ToColour(Rgb c) {
  return {static_cast<double>(c.R), static_cast<double>(c.G), static_cast<double>(c.B)};
}

// Nearest channel value, clamped to 0..255.
std::uint8_t ToChannel(double value);
Rgb ToRgb(const Colour& c);

// a at t = 0, b at t = 1.
Colour Lerp(const Colour& a, const Colour& b, double t);
Rgb Mix(Rgb a, Rgb b, double t);

double Clamp01(double t);
// 0 below edge0, 1 above edge1, a smooth cubic between.
double SmoothStep(double edge0, double edge1, double x);

// Pixels of a width x height grid, and the place of (x, y) in its rows.
inline std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}
inline std::size_t PixelIndex(int x, int y, int width) {
  return PixelCount(width, y) + static_cast<std::size_t>(x);
}

template <typename Pixel>
struct Grid {
  int Width = 0;
  int Height = 0;
  std::vector<Pixel> Pixels;

  Grid() = default;
  Grid(int width, int height, Pixel fill = {})
      : Width(width), Height(height), Pixels(PixelCount(width, height), fill) {}

  Pixel& At(int x, int y) { return Pixels[PixelIndex(x, y, Width)]; }
  const Pixel& At(int x, int y) const { return Pixels[PixelIndex(x, y, Width)]; }
};

using Image = Grid<Rgb>;
using FloatImage = Grid<Colour>;

Image ToImage(const FloatImage& source);
FloatImage ToFloatImage(const Image& source);

// Area-averaging resample: every target pixel is the mean of the source area
// it covers, partial source pixels weighted by the part covered.
FloatImage ResampleArea(const FloatImage& source, double left, double top, double width,
                        double height, int targetWidth, int targetHeight);

// Nearest-neighbour enlargement, for looking at small pictures.
Image Enlarge(const Image& source, int factor);

}  // namespace picgen
