#include "tools/picgen/image.h"

#include <algorithm>
#include <cmath>

#include "core/conversions.h"

namespace picgen {

std::uint8_t ToChannel(double value) {
  return torvane::RoundToUInt8(std::clamp(value, 0.0, 255.0)).value_or(0);
}

Rgb ToRgb(const Colour& c) { return {ToChannel(c.R), ToChannel(c.G), ToChannel(c.B)}; }

Colour Lerp(const Colour& a, const Colour& b, double t) { return a + (b - a) * t; }

Rgb Mix(Rgb a, Rgb b, double t) { return ToRgb(Lerp(ToColour(a), ToColour(b), t)); }

double Clamp01(double t) { return std::clamp(t, 0.0, 1.0); }

double SmoothStep(double edge0, double edge1, double x) {
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

Image ToImage(const FloatImage& source) {
  Image out(source.Width, source.Height);
  std::transform(source.Pixels.begin(), source.Pixels.end(), out.Pixels.begin(), ToRgb);
  return out;
}

FloatImage ToFloatImage(const Image& source) {
  FloatImage out(source.Width, source.Height);
  std::transform(source.Pixels.begin(), source.Pixels.end(), out.Pixels.begin(), ToColour);
  return out;
}

namespace {

// Weights of source cells [0, count) covered by [start, start + length).
struct Span {
  int First = 0;
  std::vector<double> Weights;
};

Span CoveredCells(double start, double length, int count) {
  Span span;
  const double end = start + length;
  span.First = std::max(0, static_cast<int>(std::floor(start)));
  const int last = std::min(count - 1, static_cast<int>(std::ceil(end)) - 1);
  for (int i = span.First; i <= last; ++i) {
    const double covered = std::min(end, i + 1.0) - std::max(start, static_cast<double>(i));
    span.Weights.push_back(std::max(covered, 0.0) / length);
  }
  return span;
}

}  // namespace

FloatImage ResampleArea(const FloatImage& source, double left, double top, double width,
                        double height, int targetWidth, int targetHeight) {
  const double cellW = width / targetWidth;
  const double cellH = height / targetHeight;
  FloatImage out(targetWidth, targetHeight);
  for (int ty = 0; ty < targetHeight; ++ty) {
    const Span rows = CoveredCells(top + ty * cellH, cellH, source.Height);
    for (int tx = 0; tx < targetWidth; ++tx) {
      const Span columns = CoveredCells(left + tx * cellW, cellW, source.Width);
      Colour sum;
      for (std::size_t j = 0; j < rows.Weights.size(); ++j) {
        for (std::size_t i = 0; i < columns.Weights.size(); ++i) {
          const Colour& c =
              source.At(columns.First + static_cast<int>(i), rows.First + static_cast<int>(j));
          sum += c * (rows.Weights[j] * columns.Weights[i]);
        }
      }
      out.At(tx, ty) = sum;
    }
  }
  return out;
}

Image Enlarge(const Image& source, int factor) {
  Image out(source.Width * factor, source.Height * factor);
  for (int y = 0; y < out.Height; ++y) {
    for (int x = 0; x < out.Width; ++x) {
      out.At(x, y) = source.At(x / factor, y / factor);
    }
  }
  return out;
}

}  // namespace picgen
