#include "tools/picgen/skins.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace picgen {
namespace {

constexpr int kLastX = kSkinWidth - 1;
constexpr int kLastY = kSkinHeight - 1;
// The straight runs between the 4 x 4 corners.
constexpr int kFirstRunX = 4;
constexpr int kLastRunX = kLastX - 4;
constexpr int kFirstRunY = 4;
constexpr int kLastRunY = kLastY - 4;
constexpr int kRings = 4;

constexpr Rgb kOutline = Hex(0x003C74);
constexpr Rgb kBeige = Hex(0xECE9D8);

enum class Side { Top, Bottom, Left, Right };

// The colour of ring `ring` of `side` at `along`: the column on the top and
// bottom, the row on the left and right, in 96-DPI pixels. Between whole
// pixels for a picture drawn larger: gradients follow it, and a feature one
// pixel wide covers the positions that round to its pixel.
using RingColours = Rgb (*)(Side side, int ring, double along);
using InsideColours = Rgb (*)(double row);

int DesignPixel(double along) { return static_cast<int>(std::lround(along)); }

// Top of a band at row 4, bottom at row 20.
Rgb Band(Rgb top, Rgb bottom, double row) {
  return Mix(top, bottom,
             Clamp01(static_cast<double>(row - kFirstRunY) / (kLastRunY - kFirstRunY)));
}

Rgb BottomHalo(double column) {
  // A light F8F7F0 in the middle, F7F6EF at the left end and FAFAF6 at the right.
  constexpr int kMiddle = kSkinWidth / 2;
  if (column <= kMiddle) {
    return Mix(Hex(0xF7F6EF), Hex(0xF8F7F0),
               Clamp01(static_cast<double>(column - kFirstRunX) / (kMiddle - kFirstRunX)));
  }
  return Mix(Hex(0xF8F7F0), Hex(0xFAFAF6),
             Clamp01(static_cast<double>(column - kMiddle) / (kLastRunX - kMiddle)));
}

Rgb Halo(Side side, double along) {
  switch (side) {
    case Side::Top:
      return DesignPixel(along) >= 32 && DesignPixel(along) <= 56 ? Hex(0xDCD6C2) : Hex(0xE0DCC9);
    case Side::Bottom:
      return BottomHalo(along);
    case Side::Left:
      return Hex(0xE2DECB);
    case Side::Right:
      return Hex(0xF0EEE0);
  }
  return {};
}

Rgb NormalRing(Side side, int ring, double along) {
  if (ring == 0) {
    return Halo(side, along);
  }
  if (ring == 1) {
    return kOutline;
  }
  switch (side) {
    case Side::Top:
      return Hex(0xF3F3EE);
    case Side::Bottom:
      return ring == 3 ? Hex(0xE1DED5) : Hex(0xD6D0C5);
    case Side::Left:
      return Band(Hex(0xFDFDFC), Hex(0xECEBE6), along);
    case Side::Right:
      return ring == 3 ? Band(Hex(0xFBFBFA), Hex(0xE4E2DA), along)
                       : Band(Hex(0xF6F4F2), Hex(0xE0DDD4), along);
  }
  return {};
}

Rgb HighLightRing(Side side, int ring, double along) {
  if (ring < 2) {
    return NormalRing(side, ring, along);
  }
  switch (side) {
    case Side::Top:
      return ring == 2 ? Hex(0xFFF0CF) : Hex(0xFDD889);
    case Side::Bottom:
      return ring == 3 ? Hex(0xF8B330) : Hex(0xE59700);
    case Side::Left:
    case Side::Right:
      return ring == 2 ? Band(Hex(0xFEDF9A), Hex(0xF9B435), along)
                       : Band(Hex(0xFCD279), Hex(0xF8B535), along);
  }
  return {};
}

// Darkens towards 8BADE4 and steps back once, to a lighter blue, a third of the way down.
Rgb SelectedBand(Rgb top, double row) {
  constexpr Rgb kBottom = Hex(0x8BADE4);
  constexpr int kStepRow = kFirstRunY + (kLastRunY - kFirstRunY + 1) / 3 + 1;
  constexpr double kSpan = kLastRunY - kFirstRunY;
  if (DesignPixel(row) < kStepRow) {
    return Mix(top, kBottom, (row - kFirstRunY) / kSpan);
  }
  constexpr double kStepBackTo = 0.15;
  return Mix(top, kBottom,
             kStepBackTo + (1.0 - kStepBackTo) * (row - kStepRow) / (kLastRunY - kStepRow));
}

Rgb SelectedRing(Side side, int ring, double along) {
  if (ring < 2) {
    return NormalRing(side, ring, along);
  }
  switch (side) {
    case Side::Top:
      return ring == 3 && DesignPixel(along) == kLastRunX ? Hex(0xB1CCF2) : Hex(0xCEE7FF);
    case Side::Bottom:
      return Hex(0x6982EE);
    case Side::Left:
      return SelectedBand(Hex(0xB7D0F4), along);
    case Side::Right:
      return SelectedBand(Hex(0xB1CCF2), along);
  }
  return {};
}

// The pressed face's inner shadow, darker where it meets the outline at both
// ends of a run; the top's end pixels are the reference for the others.
Rgb PressedShadow(Side side, double along) {
  constexpr Rgb kTop = Hex(0xD1CCC1);
  Rgb base = kTop;
  int first = kFirstRunX;
  int last = kLastRunX;
  switch (side) {
    case Side::Top:
      break;
    case Side::Bottom:
      base = Hex(0xF2F1EE);
      break;
    case Side::Left:
      base = Hex(0xD8D5CB);
      first = kFirstRunY;
      last = kLastRunY;
      break;
    case Side::Right:
      base = Hex(0xE4E3DC);
      first = kFirstRunY;
      last = kLastRunY;
      break;
  }
  const int fromEnd = std::min(DesignPixel(along) - first, last - DesignPixel(along));
  if (fromEnd > 1) {
    return base;
  }
  constexpr std::array<Rgb, 2> kTopEnds = {Hex(0x9DA8AC), Hex(0xB1B7B7)};
  constexpr std::array<double, 2> kShadowShare = {0.75, 0.85};
  const auto k = static_cast<std::size_t>(std::max(fromEnd, 0));
  return ToRgb(ToColour(kTopEnds[k]) + (ToColour(base) - ToColour(kTop)) * kShadowShare[k]);
}

Rgb PressedRing(Side side, int ring, double along) {
  switch (ring) {
    case 0:
      return kBeige;
    case 1:
      return Halo(side, along);
    case 2:
      return kOutline;
    default:
      return PressedShadow(side, along);
  }
}

Rgb DisableRing(Side, int ring, double) {
  return ring == 0 ? kBeige : ring == 1 ? Hex(0xC9C7BA) : Hex(0xF5F4EA);
}

// Every pixel of the four outer rings from the side whose edge is nearest.
void PaintRings(Image& picture, RingColours ring) {
  for (int y = 0; y < kSkinHeight; ++y) {
    for (int x = 0; x < kSkinWidth; ++x) {
      const int fromTop = y;
      const int fromBottom = kLastY - y;
      const int fromLeft = x;
      const int fromRight = kLastX - x;
      const int depth = std::min({fromTop, fromBottom, fromLeft, fromRight});
      if (depth >= kRings) {
        continue;
      }
      Rgb& pixel = picture.At(x, y);
      if (depth == fromTop) {
        pixel = ring(Side::Top, depth, x);
      } else if (depth == fromBottom) {
        pixel = ring(Side::Bottom, depth, x);
      } else if (depth == fromLeft) {
        pixel = ring(Side::Left, depth, y);
      } else {
        pixel = ring(Side::Right, depth, y);
      }
    }
  }
}

void PaintInside(Image& picture, InsideColours inside) {
  for (int y = kRings; y <= kLastY - kRings; ++y) {
    for (int x = kRings; x <= kLastX - kRings; ++x) {
      picture.At(x, y) = inside(y);
    }
  }
}

struct Corner {
  bool Left = true;
  bool Top = true;
};
constexpr std::array<Corner, 4> kCorners = {Corner{true, true}, Corner{false, true},
                                            Corner{true, false}, Corner{false, false}};

// Pixel of a corner cell given top-left-wise: `row` counted from the corner's
// horizontal edge, `column` from its vertical edge.
Rgb& CornerPixel(Image& picture, Corner corner, int inset, int row, int column) {
  const int x = corner.Left ? inset + column : kLastX - inset - column;
  const int y = corner.Top ? inset + row : kLastY - inset - row;
  return picture.At(x, y);
}

// A corner cell blends the rings of the corner's two sides. The top-left
// corner of Normal is the reference: its cells are taken as they stand, and a
// cell elsewhere moves away from its reference by the difference between its
// own sides' ring colours and Normal's top and left ones.
struct Role {
  bool Vertical = false;  // the left or right side rather than the top or bottom
  int Ring = 0;
  double Weight = 0.0;
};

struct CornerCell {
  int Row = 0;
  int Column = 0;
  Rgb Reference;
  std::array<Role, 2> Roles{};
  bool InnerCorner = false;  // the blended inner corner pixel, one colour per picture
};

constexpr Role H(int ring, double weight) { return {false, ring, weight}; }
constexpr Role V(int ring, double weight) { return {true, ring, weight}; }

constexpr std::array<CornerCell, 16> kCornerCells = {{
    {0, 0, Hex(0xE9E7D5), {H(0, 0.5), V(0, 0.5)}},
    {0, 1, Hex(0xE4DFCE), {H(0, 0.75), V(0, 0.25)}},
    {0, 2, Hex(0xE1DDCA), {H(0, 1.0)}},
    {0, 3, Hex(0xE0DCC9), {H(0, 1.0)}},
    {1, 0, Hex(0xE4DFCE), {H(0, 0.25), V(0, 0.75)}},
    {1, 1, Hex(0xE6E1D0), {H(0, 0.5), V(0, 0.5)}},
    {1, 2, Hex(0x7A95A8), {H(0, 0.55), H(1, 0.45)}},
    {1, 3, Hex(0x255783), {H(0, 0.17), H(1, 0.83)}},
    {2, 0, Hex(0xE2DECB), {V(0, 1.0)}},
    {2, 1, Hex(0x7A95A8), {V(0, 0.55), V(1, 0.45)}},
    {2, 2, Hex(0x557DA2), {}, true},
    {2, 3, Hex(0xC0CFDD), {H(2, 0.75), H(1, 0.25)}},
    {3, 0, Hex(0xE2DECB), {V(0, 1.0)}},
    {3, 1, Hex(0x255783), {V(0, 0.17), V(1, 0.83)}},
    {3, 2, Hex(0xBFCEDC), {V(2, 0.75), V(1, 0.25)}},
    {3, 3, Hex(0xFEFEFE), {H(3, 0.5), V(3, 0.5)}},
}};

struct RoundedCorners {
  RingColours Ring = NormalRing;
  Rgb InnerCorner;
  int Inset = 0;  // rings of the picture outside the Normal shape
};

bool BlendsWithHighlight(const CornerCell& cell) {
  return std::any_of(cell.Roles.begin(), cell.Roles.end(),
                     [](const Role& role) { return role.Weight > 0.0 && role.Ring >= 2; });
}

void PaintRoundedCorners(Image& picture, const RoundedCorners& style) {
  for (const Corner corner : kCorners) {
    const Side horizontal = corner.Top ? Side::Top : Side::Bottom;
    const Side vertical = corner.Left ? Side::Left : Side::Right;
    const int columnNextToCorner = corner.Left ? kFirstRunX : kLastRunX;
    const int rowNextToCorner = corner.Top ? kFirstRunY : kLastRunY;
    for (const CornerCell& cell : kCornerCells) {
      // Drawn further in, the shape's highlight cells give way to the rings inside.
      if (style.Inset > 0 && BlendsWithHighlight(cell)) {
        continue;
      }
      Rgb& pixel = CornerPixel(picture, corner, style.Inset, cell.Row, cell.Column);
      if (cell.InnerCorner) {
        pixel = style.InnerCorner;
        continue;
      }
      Colour value = ToColour(cell.Reference);
      for (const Role& role : cell.Roles) {
        const Rgb own = role.Vertical
                            ? style.Ring(vertical, role.Ring + style.Inset, rowNextToCorner)
                            : style.Ring(horizontal, role.Ring + style.Inset, columnNextToCorner);
        const Rgb reference = role.Vertical ? NormalRing(Side::Left, role.Ring, kFirstRunY)
                                            : NormalRing(Side::Top, role.Ring, kFirstRunX);
        value += (ToColour(own) - ToColour(reference)) * role.Weight;
      }
      pixel = ToRgb(value);
    }
  }
}

Image DrawRounded(RingColours ring, InsideColours inside, Rgb innerCorner, int inset) {
  Image picture(kSkinWidth, kSkinHeight);
  PaintRings(picture, ring);
  PaintInside(picture, inside);
  PaintRoundedCorners(picture, {ring, innerCorner, inset});
  return picture;
}

Rgb NormalInside(double) { return Hex(0xF3F3EE); }
Rgb GlowInside(double row) { return Band(Hex(0xFEFEFD), Hex(0xECEBE6), row); }
Rgb PressedInside(double) { return Hex(0xE2E1D9); }
Rgb DisableInside(double) { return Hex(0xF5F4EA); }

constexpr Rgb kNormalInnerCorner = Hex(0x557DA2);
constexpr Rgb kGlowInnerCorner = Hex(0x8D9EA1);

Image DrawDisable() {
  Image picture(kSkinWidth, kSkinHeight);
  PaintRings(picture, DisableRing);
  PaintInside(picture, DisableInside);
  struct Cell {
    int Row = 0;
    int Column = 0;
    Rgb Colour;
  };
  // The pale outline bends over three pixels, like the navy one.
  constexpr std::array<Cell, 6> kBend = {{{1, 1, kBeige},
                                          {1, 2, Hex(0xD8D5C7)},
                                          {2, 1, Hex(0xD8D5C7)},
                                          {1, 3, Hex(0xCBC9BC)},
                                          {3, 1, Hex(0xCBC9BC)},
                                          {2, 2, Hex(0xD5D2C4)}}};
  for (const Corner corner : kCorners) {
    for (const Cell& cell : kBend) {
      CornerPixel(picture, corner, 0, cell.Row, cell.Column) = cell.Colour;
    }
  }
  return picture;
}

// A picture drawn larger keeps the rings in their order and colours, each as
// wide as the scale makes it, and draws the corners as the same rounded shape,
// smoothed by sampling each pixel 4 x 4 times.
struct ScaledStyle {
  RingColours Ring = NormalRing;
  InsideColours Inside = NormalInside;
  bool Sunken = false;  // Pressed: the shape one ring further in, beige outside it
};

// The rounding of the shape's outer edge at the corners, in 96-DPI pixels: at
// 64 x 25 it bends the outline over three pixels as the corner table does.
constexpr double kCornerRadius = 3.5;
constexpr int kSubsamples = 4;

int RoundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

struct ScaledGeometry {
  int Width = 0;
  int Height = 0;
  double PixelsPerColumn = 1.0;  // of the 96-DPI picture
  double PixelsPerRow = 1.0;
  std::array<int, kRings + 1> RingStarts{};  // depth from the edge where each ring starts
  int Inset = 0;
  double Radius = 0.0;
};

ScaledGeometry GeometryAt(double scale, bool sunken) {
  ScaledGeometry g;
  g.Width = RoundHalfUp(kSkinWidth * scale);
  g.Height = RoundHalfUp(kSkinHeight * scale);
  g.PixelsPerColumn = static_cast<double>(g.Width) / kSkinWidth;
  g.PixelsPerRow = static_cast<double>(g.Height) / kSkinHeight;
  // The outline rounds half up and the halo half down, so at 1.5 x the
  // outline is the bolder; the glow or shadow inside takes what is left.
  const int halo = static_cast<int>(std::ceil(scale - 0.5));
  const int outline = RoundHalfUp(scale);
  const int frame = RoundHalfUp(kRings * scale);
  const int rest = frame - halo - outline;
  const std::array<int, kRings> widths =
      sunken ? std::array<int, kRings>{halo, halo, outline, rest - halo}
             : std::array<int, kRings>{halo, outline, (rest + 1) / 2, rest / 2};
  for (std::size_t ring = 0; ring < widths.size(); ++ring) {
    g.RingStarts[ring + 1] = g.RingStarts[ring] + widths[ring];
  }
  g.Inset = sunken ? halo : 0;
  g.Radius = kCornerRadius * scale;
  return g;
}

// The colour at point (u, v) of the picture, in its pixels.
Rgb ScaledPoint(const ScaledStyle& style, const ScaledGeometry& g, double u, double v) {
  const double fromSide = std::min(u, g.Width - u);
  const double fromEnd = std::min(v, g.Height - v);
  const double intoX = fromSide - g.Inset;
  const double intoY = fromEnd - g.Inset;
  double depth = std::min(fromSide, fromEnd);
  if (intoX >= 0.0 && intoY >= 0.0 && intoX < g.Radius && intoY < g.Radius) {
    depth = g.Inset + g.Radius - std::hypot(g.Radius - intoX, g.Radius - intoY);
  }
  if (depth < g.Inset) {
    return kBeige;
  }
  const double column = std::clamp(u / g.PixelsPerColumn - 0.5, static_cast<double>(kFirstRunX),
                                   static_cast<double>(kLastRunX));
  const double row = std::clamp(v / g.PixelsPerRow - 0.5, static_cast<double>(kFirstRunY),
                                static_cast<double>(kLastRunY));
  if (depth >= g.RingStarts[kRings]) {
    return style.Inside(row);
  }
  int ring = 0;
  while (depth >= g.RingStarts[static_cast<std::size_t>(ring) + 1]) {
    ++ring;
  }
  if (fromEnd <= fromSide) {
    return style.Ring(v < g.Height / 2.0 ? Side::Top : Side::Bottom, ring, column);
  }
  return style.Ring(u < g.Width / 2.0 ? Side::Left : Side::Right, ring, row);
}

Image DrawScaled(const ScaledStyle& style, double scale) {
  const ScaledGeometry g = GeometryAt(scale, style.Sunken);
  Image picture(g.Width, g.Height);
  for (int y = 0; y < g.Height; ++y) {
    for (int x = 0; x < g.Width; ++x) {
      Colour sum;
      for (int sy = 0; sy < kSubsamples; ++sy) {
        for (int sx = 0; sx < kSubsamples; ++sx) {
          sum += ToColour(
              ScaledPoint(style, g, x + (sx + 0.5) / kSubsamples, y + (sy + 0.5) / kSubsamples));
        }
      }
      picture.At(x, y) = ToRgb(sum * (1.0 / (kSubsamples * kSubsamples)));
    }
  }
  return picture;
}

}  // namespace

std::vector<NamedSkin> DrawScaledSkins(double scale) {
  const Image highLight = DrawScaled({HighLightRing, GlowInside}, scale);
  return {
      {"Normal", DrawScaled({NormalRing, NormalInside}, scale)},
      {"HighLight", highLight},
      {"Pressed", DrawScaled({PressedRing, PressedInside, true}, scale)},
      {"Selected", DrawScaled({SelectedRing, GlowInside}, scale)},
      {"HighLightSelect", highLight},
      {"Disable", DrawScaled({DisableRing, DisableInside}, scale)},
  };
}

std::vector<NamedSkin> DrawSkins() {
  const Image highLight = DrawRounded(HighLightRing, GlowInside, kGlowInnerCorner, 0);
  return {
      {"Normal", DrawRounded(NormalRing, NormalInside, kNormalInnerCorner, 0)},
      {"HighLight", highLight},
      {"Pressed", DrawRounded(PressedRing, PressedInside, kNormalInnerCorner, 1)},
      {"Selected", DrawRounded(SelectedRing, GlowInside, kGlowInnerCorner, 0)},
      {"HighLightSelect", highLight},
      {"Disable", DrawDisable()},
  };
}

}  // namespace picgen
