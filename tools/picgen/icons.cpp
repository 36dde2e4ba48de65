#include "tools/picgen/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "tools/picgen/landscape.h"

namespace picgen {
namespace {

constexpr std::size_t kPaletteSize = 256;

int Channel(Rgb c, int channel) { return channel == 0 ? c.R : channel == 1 ? c.G : c.B; }

// Median cut: split the box whose colours spread widest at the median of
// that channel, until there are as many boxes as palette entries.
std::vector<Rgb> MedianCutPalette(const std::vector<Rgb>& pixels) {
  using Box = std::vector<Rgb>;
  std::vector<Box> boxes = {pixels};
  const auto spread = [](const Box& box, int channel) {
    const auto [low, high] = std::minmax_element(box.begin(), box.end(), [&](Rgb a, Rgb b) {
      return Channel(a, channel) < Channel(b, channel);
    });
    return Channel(*high, channel) - Channel(*low, channel);
  };
  while (boxes.size() < kPaletteSize) {
    std::size_t widest = boxes.size();
    int widestChannel = 0;
    int widestSpread = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (int channel = 0; channel < 3; ++channel) {
        const int s = spread(boxes[i], channel);
        if (s > widestSpread) {
          widest = i;
          widestChannel = channel;
          widestSpread = s;
        }
      }
    }
    if (widest == boxes.size()) {
      break;  // every box holds a single colour
    }
    Box& box = boxes[widest];
    std::sort(box.begin(), box.end(), [&](Rgb a, Rgb b) {
      const auto key = [&](Rgb c) {
        return std::array<int, 4>{Channel(c, widestChannel), c.R, c.G, c.B};
      };
      return key(a) < key(b);
    });
    // Split where the channel value changes nearest the middle, so that
    // equal colours stay together.
    std::size_t cut = box.size() / 2;
    const auto value = [&](std::size_t i) { return Channel(box[i], widestChannel); };
    while (cut < box.size() && value(cut) == value(cut - 1)) {
      ++cut;
    }
    if (cut == box.size()) {
      cut = box.size() / 2;
      while (value(cut) == value(cut - 1)) {
        --cut;
      }
    }
    Box upper(box.begin() + static_cast<std::ptrdiff_t>(cut), box.end());
    box.resize(cut);
    boxes.push_back(std::move(upper));
  }
  std::vector<Rgb> palette;
  for (const Box& box : boxes) {
    Colour sum;
    for (const Rgb c : box) {
      sum += ToColour(c);
    }
    palette.push_back(ToRgb(sum * (1.0 / static_cast<double>(box.size()))));
  }
  palette.resize(kPaletteSize);
  return palette;
}

std::uint8_t NearestIndex(const std::vector<Rgb>& palette, Rgb c) {
  std::size_t best = 0;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = palette[i].R - c.R;
    const int dg = palette[i].G - c.G;
    const int db = palette[i].B - c.B;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

// Sine and cosine by their series, so that the picture does not depend on the
// maths library; |angle| stays below 3 here.
struct Rotation {
  double Cos = 1.0;
  double Sin = 0.0;
};

Rotation RotationBy(double angle) {
  Rotation r{0.0, 0.0};
  double term = 1.0;
  for (int n = 0; n < 24; ++n) {
    if (n % 2 == 0) {
      r.Cos += (n % 4 == 0) ? term : -term;
    } else {
      r.Sin += (n % 4 == 1) ? term : -term;
    }
    term *= angle / (n + 1);
  }
  return r;
}

// The desktop under the saver's swirl, in coordinates -1..1 across the screen.
Colour Desktop(double u, double v) {
  // Taskbar.
  if (v > 0.68) {
    if (u < -0.55 && v > 0.74 && v < 0.94) {
      return {58.0, 150.0, 64.0};  // start button
    }
    return Lerp(Colour{60.0, 110.0, 210.0}, Colour{20.0, 62.0, 160.0}, (v - 0.68) / 0.32);
  }
  // A window with a title bar.
  if (u > -0.62 && u < 0.5 && v > -0.55 && v < 0.4) {
    if (v < -0.36) {
      return Lerp(Colour{10.0, 70.0, 200.0}, Colour{80.0, 140.0, 240.0}, (u + 0.62) / 1.12);
    }
    const bool textLine = u > -0.5 && u < 0.3 && std::fmod(v + 1.0, 0.2) < 0.08;
    return textLine ? Colour{120.0, 130.0, 150.0} : Colour{246.0, 246.0, 240.0};
  }
  // Wallpaper: teal below, sky blue above.
  return Lerp(Colour{84.0, 160.0, 220.0}, Colour{20.0, 118.0, 120.0}, (v + 1.0) / 1.7);
}

constexpr int kHandArtSize = 32;

// The pointing hand as drawn at 32 x 32: X black, o white, . transparent.
constexpr std::array<std::string_view, 32> kHandArt = {
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "...........XXX..................", "..........XoooX.................",
    "..........XoooX.................", "..........XoooX.................",
    "..........XoooXXXX..............", "..........XoooXoooXXXX..........",
    "..........XoooXoooXoooX.........", "..........XoooXoooXoooXXX.......",
    "..........XoooXoooXoooXooX......", "...XX.....XoooXoooXoooXooX......",
    "..XooX....XooooooooooooooX......", "..XoooX...XooooooooooooooX......",
    "...XoooX..XooooooooooooooX......", "....XooooooooooooooooooooX......",
    ".....XoooooooooooooooooooX......", "......XooooooooooooooooooX......",
    ".......XoooooooooooooooooX......", "........XoooooooooooooooX.......",
    ".........XooooooooooooooX.......", "..........XooooooooooooX........",
    "..........XooooooooooooX........", "..........XXXXXXXXXXXXXX........",
};

// How much of the drawing around point (u, v) (in its pixels) is `wanted`:
// bilinear between the four nearest pixel centres.
template <typename Wanted>
double HandCoverage(double u, double v, Wanted wanted) {
  const auto at = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kHandArtSize || y >= kHandArtSize) {
      return 0.0;
    }
    return wanted(kHandArt[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) ? 1.0 : 0.0;
  };
  const double fx = u - 0.5;
  const double fy = v - 0.5;
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const double tx = fx - x0;
  const double ty = fy - y0;
  const double top = at(x0, y0) * (1.0 - tx) + at(x0 + 1, y0) * tx;
  const double bottom = at(x0, y0 + 1) * (1.0 - tx) + at(x0 + 1, y0 + 1) * tx;
  return top * (1.0 - ty) + bottom * ty;
}

}  // namespace

IconImage DrawDialogIcon(const FloatImage& landscape, int size) {
  // A square from the middle of the picture: the peak, the hills and the lake,
  // placed in 320 x 240 and taken from a landscape of any scale.
  const double scale = static_cast<double>(landscape.Width) / kSampleWidth;
  const double side = 150.0 * scale;
  FloatImage small = ResampleArea(landscape, 70.0 * scale, 44.0 * scale, side, side, size, size);
  // Livelier colours and more contrast, which a picture this small needs.
  for (Colour& c : small.Pixels) {
    const double grey = 0.3 * c.R + 0.59 * c.G + 0.11 * c.B;
    const Colour saturated = Lerp(Colour{grey, grey, grey}, c, 1.25);
    c = Lerp(Colour{128.0, 128.0, 128.0}, saturated, 1.12);
  }
  const Image colours = ToImage(small);
  IconImage icon;
  icon.Width = size;
  icon.Height = size;
  icon.BitCount = 8;
  icon.Palette = MedianCutPalette(colours.Pixels);
  for (const Rgb c : colours.Pixels) {
    icon.Indices.push_back(NearestIndex(icon.Palette, c));
  }
  icon.Transparent.assign(colours.Pixels.size(), false);
  return icon;
}

IconImage DrawSaverIcon(int size) {
  constexpr int kSubsamples = 4;
  IconImage icon;
  icon.Width = size;
  icon.Height = size;
  icon.BitCount = 24;
  icon.Colours = Image(size, size);
  icon.Transparent.assign(PixelCount(size, size), false);
  // Screen, bezel and the rounded corners of the monitor, in pixels.
  const double bezel = size / 16.0;
  const double cornerRadius = size / 6.0;
  const double half = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour sum;
      int covered = 0;
      for (int sy = 0; sy < kSubsamples; ++sy) {
        for (int sx = 0; sx < kSubsamples; ++sx) {
          const double px = x + (sx + 0.5) / kSubsamples;
          const double py = y + (sy + 0.5) / kSubsamples;
          // Distance outside the rounded square (negative inside).
          const double qx = std::max(std::fabs(px - half) - (half - cornerRadius), 0.0);
          const double qy = std::max(std::fabs(py - half) - (half - cornerRadius), 0.0);
          const double outside = std::sqrt(qx * qx + qy * qy) - cornerRadius;
          if (outside > 0.0) {
            continue;
          }
          ++covered;
          if (outside > -bezel) {
            sum += Colour{36.0, 40.0, 52.0};
            continue;
          }
          // The swirl turns the middle most and leaves the edge in place.
          const double u = (px - half) / (half - bezel);
          const double v = (py - half) / (half - bezel);
          const double radius = std::sqrt(u * u + v * v);
          const double inner = std::max(0.0, 1.0 - radius);
          const Rotation turn = RotationBy(3.2 * inner * inner);
          sum += Desktop(turn.Cos * u - turn.Sin * v, turn.Sin * u + turn.Cos * v);
        }
      }
      const std::size_t i = PixelIndex(x, y, size);
      if (covered * 2 < kSubsamples * kSubsamples) {
        icon.Transparent[i] = true;
      } else {
        icon.Colours.At(x, y) = ToRgb(sum * (1.0 / covered));
      }
    }
  }
  return icon;
}

IconImage DrawHandPointer(int size) {
  IconImage pointer;
  pointer.Width = size;
  pointer.Height = size;
  pointer.BitCount = 1;
  pointer.Palette = {Hex(0x000000), Hex(0xFFFFFF)};
  if (size == kHandArtSize) {
    pointer.HotSpotX = kHandHotSpotX;
    pointer.HotSpotY = kHandHotSpotY;
    for (const std::string_view row : kHandArt) {
      for (const char c : row) {
        pointer.Indices.push_back(c == 'o' ? 1 : 0);
        pointer.Transparent.push_back(c == '.');
      }
    }
    return pointer;
  }
  // Larger: the hand's outline and its white drawn smoothly at the size (each
  // a blend of the drawing's pixels around the point, kept where it is over
  // half), so the thumb's slope stays a slope and the outline stays thin.
  const double scale = static_cast<double>(size) / kHandArtSize;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / scale;
      const double v = (y + 0.5) / scale;
      const bool hand = HandCoverage(u, v, [](char c) { return c != '.'; }) >= 0.5;
      const bool white = HandCoverage(u, v, [](char c) { return c == 'o'; }) >= 0.5;
      pointer.Indices.push_back(white ? 1 : 0);
      pointer.Transparent.push_back(!hand);
    }
  }
  // White never touches the screen, even on a slope: the outline stays unbroken.
  const auto outside = [&](int x, int y) {
    return x < 0 || y < 0 || x >= size || y >= size || pointer.Transparent[PixelIndex(x, y, size)];
  };
  std::vector<std::uint8_t> white = pointer.Indices;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (outside(x + dx, y + dy)) {
            white[PixelIndex(x, y, size)] = 0;
          }
        }
      }
    }
  }
  pointer.Indices = white;
  // The hot spot on the fingertip: the middle of the hand's topmost row.
  for (int y = 0; y < size && pointer.HotSpotY == 0; ++y) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < size; ++x) {
      if (!pointer.Transparent[PixelIndex(x, y, size)]) {
        first = first < 0 ? x : first;
        last = x;
      }
    }
    if (first >= 0) {
      pointer.HotSpotX = (first + last) / 2;
      pointer.HotSpotY = y;
    }
  }
  return pointer;
}

}  // namespace picgen
