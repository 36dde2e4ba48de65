/*
 * Lays out the button's face as eight frame pieces, puts each on whole pixels, and plans the
 * centre gradient and the caption's top. UpdateFaceEdges comes first, since FacePieces reads the
 * band sizes it leaves in FaceEdges; PlacePiece then turns each piece that is present into a
 * destination and a source rectangle. Nothing is drawn here, and the only state carried from one
 * call to the next is the caller's FaceEdges.
 */
#include "button/face_layout.h"

#include "core/conversions.h"
#include "core/scale_rect.h"

namespace torvane {
namespace {

constexpr double SourceEdgeWidth = SkinWidth - 2 * CornerWidth;     // 840
constexpr double SourceEdgeHeight = SkinHeight - 2 * CornerHeight;  // 255
constexpr double SourceRight = SourceEdgeWidth + CornerWidth;       // 900
constexpr double SourceBottom = CornerHeight + SourceEdgeHeight;    // 315

// A 16-bit sum of twips, as the face's positions are computed.
std::optional<double> Sum16(double corner, std::int16_t edge) {
  // With a corner of 60, an edge of 32707 gives 32767 and still fits; 32708 gives nullopt.
  const auto sum = RoundToInt16(corner + edge);
  return sum ? std::optional<double>(*sum) : std::nullopt;
}

// An 8-bit channel widened to the vertex's 16 bits with a zero low byte.
std::uint16_t Widen(std::uint8_t channel) { return static_cast<std::uint16_t>(channel << 8); }

// X, Y and Alpha stay 0, which is what puts the plan's first vertex at the origin.
GradientVertex VertexOf(const Rgb8& colour) {
  GradientVertex v;
  v.Red = Widen(colour.Red);
  v.Green = Widen(colour.Green);
  v.Blue = Widen(colour.Blue);
  return v;
}

}  // namespace

void UpdateFaceEdges(double width, double height, FaceEdges& edges) {
  // Each axis is settled alone: a width too large for 16 bits keeps its old value while the height
  // still updates. A width of 960 gives 840.
  if (const auto w = RoundToInt16(width - 2 * CornerWidth)) {
    edges.EdgeWidth = *w;
  }
  if (const auto h = RoundToInt16(height - 2 * CornerHeight)) {
    edges.EdgeHeight = *h;
  }
}

std::array<std::optional<FacePiece>, 8> FacePieces(const FaceEdges& edges) {
  const std::optional<double> right = Sum16(CornerWidth, edges.EdgeWidth);
  const std::optional<double> bottom = Sum16(CornerHeight, edges.EdgeHeight);
  const double edgeWidth = edges.EdgeWidth;
  const double edgeHeight = edges.EdgeHeight;
  std::array<std::optional<FacePiece>, 8> pieces;
  pieces[0] = FacePiece{FrameOriginX, FrameOriginY, std::nullopt, std::nullopt, 0, 0,
                        CornerWidth,  CornerHeight};
  pieces[1] = FacePiece{CornerWidth, FrameOriginY,    edgeWidth,   std::nullopt, CornerWidth,
                        1,           SourceEdgeWidth, CornerHeight};
  // Without a right position pieces 2, 3 and 4 stay empty, and without a bottom one 4, 5 and 6;
  // pieces 0, 1 and 7 need neither sum.
  if (right) {
    pieces[2] = FacePiece{*right, FrameOriginY, std::nullopt, std::nullopt, SourceRight,
                          1,      CornerWidth,  CornerHeight};
    pieces[3] = FacePiece{*right,      CornerHeight, std::nullopt, edgeHeight,
                          SourceRight, CornerHeight, CornerWidth,  SourceEdgeHeight};
  }
  if (right && bottom) {
    pieces[4] = FacePiece{*right,      *bottom,      std::nullopt, std::nullopt,
                          SourceRight, SourceBottom, CornerWidth,  CornerHeight};
  }
  if (bottom) {
    pieces[5] = FacePiece{CornerWidth, *bottom,      edgeWidth,       std::nullopt,
                          CornerWidth, SourceBottom, SourceEdgeWidth, CornerHeight};
    pieces[6] = FacePiece{FrameOriginX, *bottom,     std::nullopt, std::nullopt, 0,
                          SourceBottom, CornerWidth, CornerHeight};
  }
  pieces[7] = FacePiece{FrameOriginX, CornerHeight, std::nullopt, edgeHeight,
                        FrameOriginX, CornerHeight, CornerWidth,  SourceEdgeHeight};
  return pieces;
}

std::optional<PiecePixels> PlacePiece(const FacePiece& piece, double faceTwipsPerPixel,
                                      int skinWidthPixels, int skinHeightPixels) {
  const auto destination =
      ScaleToPixelRect(piece.X1, piece.Y1, piece.Width1.value_or(piece.Width2),
                       piece.Height1.value_or(piece.Height2), faceTwipsPerPixel);
  // The picture's twips per pixel are worked out for each axis, because rounded pixel sizes can
  // make them differ: 960 / 80 is 12, but 375 / 31 is about 12.1.
  const auto source = ScaleToPixelRect(piece.X2, piece.Y2, piece.Width2, piece.Height2,
                                       SkinWidth / skinWidthPixels, SkinHeight / skinHeightPixels);
  if (!destination || !source) {
    return std::nullopt;
  }
  return PiecePixels{*destination, *source};
}

float CaptionTop(double height, float labelHeight) {
  // Height 375 with a label of 195 gives 80; a label taller than height - 20 gives a negative top.
  return (static_cast<float>(height) - labelHeight - 20.0F) / 2.0F;
}

std::optional<GradientPlan> PlanGradient(bool reversed, double scaleWidthPixels,
                                         double scaleHeightPixels) {
  GradientPlan plan;
  plan.Vertices[0] = VertexOf(reversed ? kFaceShade : kFaceLight);
  plan.Vertices[1] = VertexOf(reversed ? kFaceLight : kFaceShade);
  // Vertex 1 sits on the last pixel, not one past it: 64 x 25 gives 63, 24.
  const auto x = RoundToInt32(scaleWidthPixels - 1);
  const auto y = RoundToInt32(scaleHeightPixels - 1);
  if (!x || !y) {
    return std::nullopt;
  }
  plan.Vertices[1].X = *x;
  plan.Vertices[1].Y = *y;
  plan.UpperLeft = 1;
  plan.LowerRight = 0;
  return plan;
}

}  // namespace torvane
