// The geometry of the button's face: the eight frame pieces cut from a state
// picture and laid along the control's edges (twips), their pixel rectangles,
// the caption label's placement and the two vertices of the centre gradient.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/pixel_rect.h"

namespace torvane {

inline constexpr double FrameOriginX = 1.0;
inline constexpr double FrameOriginY = 1.0;
inline constexpr double CornerWidth = 60.0;
inline constexpr double CornerHeight = 60.0;
inline constexpr double SkinWidth = 960.0;
inline constexpr double SkinHeight = 375.0;

// EdgeWidth and EdgeHeight, 16-bit twips. A computation that overflows
// leaves the value of the previous drawing.
struct FaceEdges {
  std::int16_t EdgeWidth = 0;
  std::int16_t EdgeHeight = 0;
};
void UpdateFaceEdges(double width, double height, FaceEdges& edges);

// One PaintPicture call: destination and source in twips. An omitted
// destination size is the source size.
struct FacePiece {
  double X1 = 0.0;
  double Y1 = 0.0;
  std::optional<double> Width1;
  std::optional<double> Height1;
  double X2 = 0.0;
  double Y2 = 0.0;
  double Width2 = 0.0;
  double Height2 = 0.0;
};

// The eight pieces in drawing order: top-left corner, top band, top-right
// corner, right band, bottom-right corner, bottom band, bottom-left corner,
// left band. The right column and bottom row sit at 60 + EdgeWidth and
// 60 + EdgeHeight, 16-bit sums: a piece whose position overflows is nullopt
// and is not drawn.
std::array<std::optional<FacePiece>, 8> FacePieces(const FaceEdges& edges);

// One piece on whole pixels. The geometry is in the design's twips, 15 to a
// 96-DPI pixel, which are the twips of every scale: the destination goes onto
// the face at its present twips per pixel, and the source onto the state
// picture as it was drawn for that scale, which spans SkinWidth x SkinHeight
// whatever its pixel size. Pieces that meet in twips meet in pixels, on the
// face and in the picture. nullopt when an edge does not fit in 32 bits.
struct PiecePixels {
  PixelRect Destination;
  PixelRect Source;
};
std::optional<PiecePixels> PlacePiece(const FacePiece& piece, double faceTwipsPerPixel,
                                      int skinWidthPixels, int skinHeightPixels);

// The caption label's Top: (H - label height - 20) / 2 in single precision.
float CaptionTop(double height, float labelHeight);

// A colour written as "&HRRGGBB": the pairs read red, green, blue in the
// order written. nullopt when the text is not of that form.
struct Rgb8 {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

namespace face_colour_detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
constexpr int HexPair(std::string_view text, std::size_t at) {
  const int high = HexDigit(text[at]);
  const int low = HexDigit(text[at + 1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}
}  // namespace face_colour_detail

constexpr std::optional<Rgb8> ReadFaceColour(std::string_view text) {
  using face_colour_detail::HexPair;
  if (text.size() != 8 || text[0] != '&' || (text[1] != 'H' && text[1] != 'h')) {
    return std::nullopt;
  }
  const int red = HexPair(text, 2);
  const int green = HexPair(text, 4);
  const int blue = HexPair(text, 6);
  if (red < 0 || green < 0 || blue < 0) {
    return std::nullopt;
  }
  return Rgb8{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
              static_cast<std::uint8_t>(blue)};
}

inline constexpr std::string_view FaceLightColour = "&HFFFFFF";
inline constexpr std::string_view FaceShadeColour = "&HC6C5D7";
// Read once, at compile time: the gradient's two colours.
inline constexpr Rgb8 kFaceLight = *ReadFaceColour(FaceLightColour);
inline constexpr Rgb8 kFaceShade = *ReadFaceColour(FaceShadeColour);

// The two vertices and one rectangle of the vertical gradient, laid out as
// the platform's TRIVERTEX and GRADIENT_RECT; channels widened to 16 bits.
struct GradientVertex {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::uint16_t Red = 0;
  std::uint16_t Green = 0;
  std::uint16_t Blue = 0;
  std::uint16_t Alpha = 0;
  friend bool operator==(const GradientVertex&, const GradientVertex&) = default;
};
struct GradientPlan {
  std::array<GradientVertex, 2> Vertices;
  std::uint32_t UpperLeft = 1;
  std::uint32_t LowerRight = 0;
};
// nullopt when a vertex coordinate does not round into 32 bits.
std::optional<GradientPlan> PlanGradient(bool reversed, double scaleWidthPixels,
                                         double scaleHeightPixels);

}  // namespace torvane
