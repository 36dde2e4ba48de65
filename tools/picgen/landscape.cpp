#include "tools/picgen/landscape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/conversions.h"
#include "tools/picgen/noise.h"

namespace picgen {
namespace {

// Drawn at twice the size and averaged down, so edges are smooth.
constexpr int kSupersample = 2;
constexpr double kEyeHeight = 6.0;
constexpr double kNearest = 3.0;
constexpr double kFarthest = 9000.0;

constexpr std::uint32_t kSeedMountains = 11;
constexpr std::uint32_t kSeedHills = 23;
constexpr std::uint32_t kSeedTrees = 37;
constexpr std::uint32_t kSeedShore = 41;
constexpr std::uint32_t kSeedClouds = 53;
constexpr std::uint32_t kSeedCloudWarp = 59;
constexpr std::uint32_t kSeedWaves = 61;
constexpr std::uint32_t kSeedWind = 67;
constexpr std::uint32_t kSeedSnow = 71;
constexpr std::uint32_t kSeedColour = 73;
constexpr std::uint32_t kSeedGrain = 79;

struct Vec3 {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

double Dot(const Vec3& a, const Vec3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

Vec3 Normalised(const Vec3& v) {
  const double length = std::sqrt(Dot(v, v));
  return {v.X / length, v.Y / length, v.Z / length};
}

// Towards the sun: high on the right, a little behind the camera.
const Vec3 kToSun = Normalised({0.78, 0.5, -0.22});

constexpr Colour kZenith = {62.0, 108.0, 178.0};
constexpr Colour kSkyHorizon = {196.0, 210.0, 224.0};
constexpr Colour kHaze = {178.0, 194.0, 212.0};

double Square(double v) { return v * v; }

int RoundOrZero(double v) { return torvane::RoundToInt32(v).value_or(0); }

// Height of the ground above the lake's surface at (x, z); z is the distance
// from the camera, x the offset to the right.
double Terrain(double x, double z) {
  // Broad massifs, carved into ridges and gullies.
  const double massif =
      SmoothStep(0.28, 0.72, FractalNoise(x / 3200.0 + 4.1, z / 3200.0, 3, kSeedMountains + 1));
  const double ridges = RidgedNoise(x / 1500.0 + 7.3, z / 1500.0 + 1.7, 9, kSeedMountains);
  const double mountains = massif *
                           (450.0 + 1700.0 * ridges +
                            260.0 * FractalNoise(x / 260.0, z / 260.0, 6, kSeedMountains + 2)) *
                           SmoothStep(1300.0, 5200.0, z);
  const double hills = std::max(0.0, FractalNoise(x / 420.0, z / 420.0, 6, kSeedHills) - 0.32) *
                       260.0 * SmoothStep(420.0, 900.0, z);
  // A wooded spur on the left that reaches towards the camera.
  const double spur = SmoothStep(-40.0, -330.0, x - 0.08 * z) * SmoothStep(60.0, 260.0, z) *
                      (50.0 + 60.0 * FractalNoise(x / 90.0, z / 90.0, 5, kSeedHills + 1));
  const double shoreLine = 21.0 + 10.0 * FractalNoise(x / 30.0, 0.5, 4, kSeedShore);
  const double nearShore =
      SmoothStep(shoreLine + 3.0, shoreLine - 1.0, z) * (4.3 + 0.1 * std::max(0.0, shoreLine - z)) +
      0.8 * FractalNoise(x / 3.0, z / 3.0, 3, kSeedShore + 1) *
          SmoothStep(shoreLine + 2.0, shoreLine - 4.0, z);
  double height = -4.0 + mountains + hills + spur + nearShore;
  // Tree crowns on the wooded ground below the tree line, none on the near shore.
  const double wooded =
      SmoothStep(1.0, 5.0, height) * SmoothStep(820.0, 700.0, height) * SmoothStep(60.0, 140.0, z);
  if (wooded > 0.0) {
    height += wooded * 9.0 * FractalNoise(x / 4.5, z / 4.5, 3, kSeedTrees);
  }
  return height;
}

Vec3 TerrainNormal(double x, double z) {
  const double step = std::max(0.4, z * 0.0022);
  const double dx = (Terrain(x + step, z) - Terrain(x - step, z)) / (2.0 * step);
  const double dz = (Terrain(x, z + step) - Terrain(x, z - step)) / (2.0 * step);
  return Normalised({-dx, 1.0, -dz});
}

// Air between the camera and a point at distance z.
Colour Hazed(const Colour& colour, double z) { return Lerp(colour, kHaze, z / (z + 5200.0)); }

Colour GroundColour(double x, double z, double height) {
  const Vec3 normal = TerrainNormal(x, z);
  const double variation = 0.5 * FractalNoise(x / 14.0, z / 14.0, 4, kSeedColour) +
                           0.5 * FractalNoise(x / 160.0, z / 160.0, 5, kSeedColour + 3);
  const Colour rock = Lerp(Colour{72.0, 70.0, 72.0}, Colour{118.0, 108.0, 98.0}, variation);
  const Colour forest = Lerp(Colour{26.0, 48.0, 30.0}, Colour{52.0, 78.0, 40.0}, variation);
  // Near grass: clumps, and blades that run up the picture.
  const double clumps = FractalNoise(x / 1.6, z / 1.2, 5, kSeedColour + 1);
  const double blades = FractalNoise(x / 0.16, z / 0.12, 4, kSeedColour + 2);
  const Colour meadow = Lerp(Lerp(Colour{46.0, 66.0, 22.0}, Colour{104.0, 124.0, 46.0}, clumps),
                             Colour{168.0, 160.0, 84.0}, SmoothStep(0.45, 0.9, blades) * 0.7);
  const Colour sand = {150.0, 138.0, 108.0};
  const Colour snow = {236.0, 240.0, 246.0};

  const double steep = SmoothStep(0.82, 0.55, normal.Y);
  const double snowLine = 1150.0 + 380.0 * (FractalNoise(x / 260.0, z / 260.0, 5, kSeedSnow) - 0.5);
  const double treeLine =
      800.0 + 200.0 * (FractalNoise(x / 150.0, z / 150.0, 4, kSeedSnow + 1) - 0.5);
  const double snowCover =
      SmoothStep(snowLine - 40.0, snowLine + 40.0, height) * SmoothStep(0.35, 0.62, normal.Y);
  const double woods = SmoothStep(treeLine + 60.0, treeLine - 60.0, height) * (1.0 - 0.6 * steep);
  const double scree = SmoothStep(treeLine + 300.0, treeLine, height) * (1.0 - steep);
  const double nearGround = SmoothStep(80.0, 40.0, z);

  Colour albedo = Lerp(rock, Colour{86.0, 88.0, 58.0}, scree * 0.7);
  albedo = Lerp(albedo, forest, woods * (1.0 - nearGround));
  albedo = Lerp(albedo, meadow, nearGround);
  albedo = Lerp(albedo, sand, SmoothStep(1.4, 0.4, height));
  albedo = Lerp(albedo, snow, snowCover);

  const double sunlight = std::max(0.0, Dot(normal, kToSun));
  const double skylight = 0.26 + 0.2 * normal.Y;
  const Colour lit = {albedo.R * (1.05 * sunlight + skylight),
                      albedo.G * (1.0 * sunlight + skylight),
                      albedo.B * (0.9 * sunlight + skylight * 1.15)};
  // Mist lies in the far valleys.
  const double mist = 0.45 * SmoothStep(700.0, 3500.0, z) * SmoothStep(420.0, 40.0, height);
  return Lerp(Hazed(lit, z), kHaze, mist);
}

// The camera's picture, drawn `kSupersample` times the size it is stored at.
struct View {
  int Width = 0;
  int Height = 0;
  double Focal = 0.0;
  double Horizon = 0.0;
  double CentreX = 0.0;
};

View ViewAt(int width, int height, double scale) {
  View view;
  view.Width = width * kSupersample;
  view.Height = height * kSupersample;
  view.Focal = 250.0 * kSupersample * scale;
  view.Horizon = 142.0 * kSupersample * scale;
  view.CentreX = view.Width / 2.0;
  return view;
}

// The sky in the direction of pixel row `row` (which may lie below the
// horizon, for reflections) and column `column`.
Colour SkyColour(const View& view, double column, double row) {
  const double across = (column - view.CentreX) / view.Focal;
  const double elevation = std::max(0.0, (view.Horizon - row) / view.Focal);
  const double up = Clamp01(elevation / 0.62);
  Colour sky = Lerp(kSkyHorizon, kZenith, 1.0 - Square(1.0 - up));
  // Brighter towards the sun, which stands off the picture to the right.
  sky = Lerp(sky, Colour{236.0, 232.0, 220.0}, 0.22 * SmoothStep(-0.2, 0.9, across) * (1.0 - up));

  // Clouds on a flat layer: farther away they crowd together towards the horizon.
  const double distance = 1.0 / (elevation + 0.02);
  const double cloudX = across * distance;
  const double warpX = FractalNoise(cloudX * 0.9, distance * 0.45, 4, kSeedCloudWarp) - 0.5;
  const double warpZ = FractalNoise(cloudX * 0.9 + 5.2, distance * 0.45, 4, kSeedCloudWarp) - 0.5;
  const auto density = [&](double dz) {
    return FractalNoise(cloudX * 1.6 + warpX * 1.2, (distance + dz) * 0.8 + warpZ * 0.9, 7,
                        kSeedClouds, 0.55);
  };
  const double here = density(0.0);
  const double cover = SmoothStep(0.50, 0.70, here) * SmoothStep(0.005, 0.06, elevation);
  if (cover <= 0.0) {
    return sky;
  }
  // Lit where the cloud thins towards the sun, grey in its thick underside.
  const double towardsSun = density(-0.35);
  const double lit = Clamp01(0.62 + (here - towardsSun) * 7.0 - SmoothStep(0.6, 0.85, here) * 0.45);
  Colour cloud = Lerp(Colour{138.0, 148.0, 166.0}, Colour{252.0, 251.0, 247.0}, lit);
  cloud = Lerp(cloud, kSkyHorizon, 0.75 * (1.0 - SmoothStep(0.0, 0.3, elevation)));
  return Lerp(sky, cloud, cover);
}

enum class Surface : std::uint8_t { Sky, Ground, Water };

struct Pixel {
  Surface Kind = Surface::Sky;
  Colour Value;
  double Depth = 0.0;  // water only: how deep the lake is here
};

// Front-to-back column marching: each ground sample covers the rows between
// its top and the lowest row not yet covered.
std::vector<Pixel> RenderDirect(const View& view) {
  std::vector<Pixel> pixels(PixelCount(view.Width, view.Height));
  for (int column = 0; column < view.Width; ++column) {
    const double across = (column + 0.5 - view.CentreX) / view.Focal;
    int lowestOpen = view.Height - 1;
    for (double z = kNearest; z < kFarthest && lowestOpen >= 0; z += 0.05 + 0.003 * z) {
      const double x = across * z;
      const double height = Terrain(x, z);
      const double surface = std::max(height, 0.0);
      const double top = view.Horizon - (surface - kEyeHeight) * view.Focal / z;
      const int topRow = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
      if (topRow > lowestOpen) {
        continue;
      }
      Pixel sample;
      if (height > 0.0) {
        sample.Kind = Surface::Ground;
        sample.Value = GroundColour(x, z, height);
      } else {
        sample.Kind = Surface::Water;
        sample.Depth = -height;
      }
      for (int row = topRow; row <= lowestOpen; ++row) {
        pixels[PixelIndex(column, row, view.Width)] = sample;
      }
      lowestOpen = topRow - 1;
    }
  }
  return pixels;
}

// What the lake mirrors, seen from the camera's image under the surface: a
// sample at distance z is reflected only in water nearer than z.
FloatImage RenderReflection(const View& view) {
  FloatImage image(view.Width, view.Height);
  std::vector<bool> covered(static_cast<std::size_t>(view.Height));
  const int firstRow = static_cast<int>(view.Horizon);
  for (int column = 0; column < view.Width; ++column) {
    const double across = (column + 0.5 - view.CentreX) / view.Focal;
    std::fill(covered.begin(), covered.end(), false);
    for (double z = kNearest; z < kFarthest; z += 0.05 + 0.003 * z) {
      const double x = across * z;
      const double height = Terrain(x, z);
      if (height <= 0.0) {
        continue;
      }
      const double waterRow = view.Horizon + kEyeHeight * view.Focal / z;
      const double mirroredTop = view.Horizon + (height + kEyeHeight) * view.Focal / z;
      const int from = std::max(firstRow, static_cast<int>(std::floor(waterRow + 0.5)));
      const int to = std::min(view.Height - 1, static_cast<int>(std::floor(mirroredTop - 0.5)));
      bool shaded = false;
      Colour colour;
      for (int row = from; row <= to; ++row) {
        if (covered[static_cast<std::size_t>(row)]) {
          continue;
        }
        if (!shaded) {
          colour = GroundColour(x, z, height);
          shaded = true;
        }
        covered[static_cast<std::size_t>(row)] = true;
        image.At(column, row) = colour;
      }
    }
    for (int row = firstRow; row < view.Height; ++row) {
      if (!covered[static_cast<std::size_t>(row)]) {
        image.At(column, row) = SkyColour(view, column + 0.5, 2.0 * view.Horizon - row);
      }
    }
  }
  return image;
}

Colour WaterColour(const View& view, int column, int row, double depth,
                   const FloatImage& reflection) {
  const double distance = kEyeHeight * view.Focal / (row + 0.5 - view.Horizon);
  const double x = (column + 0.5 - view.CentreX) / view.Focal * distance;
  // Wind ruffles the lake in patches; ruffled water mirrors less sharply.
  const double wind = SmoothStep(0.42, 0.72, FractalNoise(x / 90.0, distance / 30.0, 4, kSeedWind));
  const double step = 0.15 + distance * 0.002;
  const auto wave = [&](double wx, double wz) {
    return FractalNoise(wx / 2.2, wz / 0.7, 5, kSeedWaves);
  };
  const double slopeZ = (wave(x, distance + step) - wave(x, distance - step)) / (2.0 * step);
  const double slopeX = (wave(x + step, distance) - wave(x - step, distance)) / (2.0 * step);
  const double roughness = (0.9 + 2.2 * wind) / (1.0 + distance / 250.0);
  const int mirrorRow = std::clamp(row + RoundOrZero(slopeZ * roughness * 0.9 * view.Focal * 0.05),
                                   static_cast<int>(view.Horizon), view.Height - 1);
  const int mirrorColumn =
      std::clamp(column + RoundOrZero(slopeX * roughness * view.Focal * 0.012), 0, view.Width - 1);
  Colour mirrored = reflection.At(mirrorColumn, mirrorRow);
  mirrored = Lerp(mirrored, kSkyHorizon, 0.18 * wind);

  // Schlick's approximation: grazing water mirrors almost everything.
  const double cosine = kEyeHeight / std::sqrt(Square(kEyeHeight) + Square(distance));
  const double grazing = 1.0 - cosine;
  const double fresnel = 0.03 + 0.97 * Square(Square(grazing)) * grazing;
  const Colour deep = {16.0, 38.0, 44.0};
  const Colour shallow = {92.0, 96.0, 72.0};
  const Colour body = Lerp(shallow, deep, SmoothStep(0.0, 3.5, depth));
  return Hazed(Lerp(body, mirrored * 0.92, std::min(1.0, fresnel + 0.12)), distance);
}

}  // namespace

FloatImage DrawLandscape(double scale) {
  const int width = static_cast<int>(std::lround(kSampleWidth * scale));
  const int height = static_cast<int>(std::lround(kSampleHeight * scale));
  const View view = ViewAt(width, height, scale);
  const std::vector<Pixel> direct = RenderDirect(view);
  const FloatImage reflection = RenderReflection(view);
  FloatImage large(view.Width, view.Height);
  for (int row = 0; row < view.Height; ++row) {
    for (int column = 0; column < view.Width; ++column) {
      const Pixel& pixel = direct[PixelIndex(column, row, view.Width)];
      switch (pixel.Kind) {
        case Surface::Sky:
          large.At(column, row) = SkyColour(view, column + 0.5, row + 0.5);
          break;
        case Surface::Ground:
          large.At(column, row) = pixel.Value;
          break;
        case Surface::Water:
          large.At(column, row) = WaterColour(view, column, row, pixel.Depth, reflection);
          break;
      }
    }
  }
  FloatImage picture = ResampleArea(large, 0, 0, view.Width, view.Height, width, height);
  // A lens darkens its corners a little, and film has grain.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (x + 0.5) / width - 0.5;
      const double dy = (y + 0.5) / height - 0.5;
      const double vignette = 1.0 - 0.35 * Square(dx * dx + dy * dy) * 4.0;
      const double grain = (HashPoint(x, y, kSeedGrain) / 4294967296.0 - 0.5) * 5.0;
      Colour& c = picture.At(x, y);
      c = c * vignette + Colour{grain, grain, grain};
    }
  }
  return picture;
}

}  // namespace picgen
