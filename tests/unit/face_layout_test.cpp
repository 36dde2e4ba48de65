#include "button/face_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/shared/face_pieces.h"

namespace torvane {
namespace {

constexpr double kTwipsPerPixel = 15.0;

struct PixelPiece {
  PixelRect destination;
  PixelRect source;
};

// The eight pieces of a face of W x H twips, on whole pixels, cut from a
// picture of skinWidth x skinHeight pixels.
std::array<PixelPiece, 8> PiecesInPixels(double width, double height,
                                         double twipsPerPixel = kTwipsPerPixel, int skinWidth = 64,
                                         int skinHeight = 25) {
  FaceEdges edges;
  UpdateFaceEdges(width, height, edges);
  std::array<PixelPiece, 8> out{};
  const auto pieces = FacePieces(edges);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto placed = PlacePiece(pieces[i].value(), twipsPerPixel, skinWidth, skinHeight);
    out[i] = PixelPiece{placed.value().Destination, placed.value().Source};
  }
  return out;
}

// Whether the rectangles cover the ring of `inset` pixels inside a w x h
// rectangle exactly once each, and nothing else.
::testing::AssertionResult TileTheFrame(const std::vector<PixelRect>& pieces, int w, int h,
                                        int inset) {
  std::vector<int> count(static_cast<std::size_t>(w) * h, 0);
  for (const PixelRect& r : pieces) {
    for (int y = r.Top; y < r.Top + r.Height; ++y) {
      for (int x = r.Left; x < r.Left + r.Width; ++x) {
        if (x < 0 || y < 0 || x >= w || y >= h) {
          return ::testing::AssertionFailure() << "outside at " << x << "," << y;
        }
        ++count[static_cast<std::size_t>(y) * w + x];
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool frame = x < inset || y < inset || x >= w - inset || y >= h - inset;
      const int n = count[static_cast<std::size_t>(y) * w + x];
      if (n != (frame ? 1 : 0)) {
        return ::testing::AssertionFailure() << n << " pieces at " << x << "," << y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(FaceLayout, PiecesCutThePictureAtColumns4And60AndRows4And21) {
  struct Case {
    double width;
    double height;
    std::int32_t right;   // first column of the right pieces
    std::int32_t bottom;  // first row of the bottom pieces
  };
  // The skin's own size, the dialog's buttons, the design height.
  const Case cases[] = {
      {960, 375, 60, 21}, {1335, 375, 85, 21}, {1335, 420, 85, 24}, {1755, 420, 113, 24}};
  for (const Case& c : cases) {
    const auto p = PiecesInPixels(c.width, c.height);
    const auto expected = facepieces::Expected(c.right, c.bottom);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(p[i].destination, expected[i].Destination)
          << c.width << "x" << c.height << " piece " << i + 1;
      EXPECT_EQ(p[i].source, expected[i].Source)
          << c.width << "x" << c.height << " piece " << i + 1;
    }
  }
  // The dialog's bands: 56 -> 81 across, side bands 17 -> 17 at 375 and 17 -> 20 at 420.
  EXPECT_EQ(PiecesInPixels(1335, 375)[1].destination.Width, 81);
  EXPECT_EQ(PiecesInPixels(1335, 375)[3].destination.Height, 17);
  EXPECT_EQ(PiecesInPixels(1335, 420)[7].destination.Height, 20);
}

TEST(FaceLayout, AtEveryScaleThePiecesTileTheFaceAndThePictureDrawnForIt) {
  struct Case {
    int dpi;
    int skinHeight;  // 25 design pixels at the scale, as the picture was drawn
  };
  // The five scales; 144 and 168 also with the picture's height rounded
  // the other way.
  const Case cases[] = {{96, 25}, {120, 31}, {144, 38}, {144, 37}, {168, 44}, {168, 43}, {192, 50}};
  for (const Case& c : cases) {
    const double twipsPerPixel = 1440.0 / c.dpi;
    const int corner = 4 * c.dpi / 96;
    const int skinWidth = 64 * c.dpi / 96;
    // The dialog's button, a skin-sized face and the design size, in the
    // whole pixels the window gets.
    for (const double designWidth : {89.0, 64.0, 117.0}) {
      const int w = static_cast<int>(std::lround(designWidth * c.dpi / 96));
      const int h = static_cast<int>(std::lround(25.0 * c.dpi / 96));
      SCOPED_TRACE(::testing::Message()
                   << c.dpi << " DPI, skin height " << c.skinHeight << ", " << w << "x" << h);
      const auto p = PiecesInPixels(w * twipsPerPixel, h * twipsPerPixel, twipsPerPixel, skinWidth,
                                    c.skinHeight);
      std::vector<PixelRect> destinations;
      std::vector<PixelRect> sources;
      for (const PixelPiece& piece : p) {
        destinations.push_back(piece.destination);
        sources.push_back(piece.source);
      }
      EXPECT_TRUE(TileTheFrame(destinations, w, h, corner));
      EXPECT_TRUE(TileTheFrame(sources, skinWidth, c.skinHeight, corner));
      // Corners are copied pixel for pixel.
      for (const std::size_t i : {0U, 2U, 4U, 6U}) {
        EXPECT_EQ(p[i].destination.Width, corner) << i;
        EXPECT_EQ(p[i].destination.Height, corner) << i;
        EXPECT_EQ(p[i].source.Width, corner) << i;
        EXPECT_EQ(p[i].source.Height, corner) << i;
      }
    }
  }
}

TEST(FaceLayout, OverflowingSizesKeepThePreviousEdgesAndDropTheirPieces) {
  FaceEdges edges;
  UpdateFaceEdges(1335, 375, edges);
  UpdateFaceEdges(40000, 375, edges);  // W - 120 does not fit in 16 bits
  EXPECT_EQ(edges.EdgeWidth, 1215);
  EXPECT_EQ(edges.EdgeHeight, 255);
  UpdateFaceEdges(32830, 375, edges);  // W - 120 = 32710 fits, W - 60 does not
  EXPECT_EQ(edges.EdgeWidth, 32710);
  const auto p = FacePieces(edges);
  for (const std::size_t i : {0U, 1U, 5U, 6U, 7U}) {
    EXPECT_TRUE(p[i].has_value()) << i;
  }
  for (const std::size_t i : {2U, 3U, 4U}) {
    EXPECT_FALSE(p[i].has_value()) << i;
  }
}

TEST(FaceLayout, CaptionSitsTenTwipsAboveTheCentre) {
  EXPECT_EQ(CaptionTop(420, 195), 102.5F);
  EXPECT_EQ(CaptionTop(375, 195), 80.0F);
  EXPECT_EQ(CaptionTop(100, 195), -57.5F);
}

TEST(FaceLayout, GradientColoursReadRedGreenBlueAndWidenTo16Bits) {
  EXPECT_EQ(ReadFaceColour(FaceShadeColour), (Rgb8{0xC6, 0xC5, 0xD7}));
  EXPECT_EQ(ReadFaceColour("&H0000ff"), (Rgb8{0, 0, 0xFF}));
  EXPECT_EQ(ReadFaceColour("C6C5D7"), std::nullopt);
  EXPECT_EQ(ReadFaceColour("&HC6C5DG"), std::nullopt);

  const GradientVertex white{0, 0, 0xFF00, 0xFF00, 0xFF00, 0};
  const GradientVertex shadeAt{88, 24, 0xC600, 0xC500, 0xD700, 0};
  const auto normal = PlanGradient(false, 89, 25);
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->Vertices[0], white);
  EXPECT_EQ(normal->Vertices[1], shadeAt);
  EXPECT_EQ(normal->UpperLeft, 1U);
  EXPECT_EQ(normal->LowerRight, 0U);

  const auto reversed = PlanGradient(true, 89, 25);
  ASSERT_TRUE(reversed);
  EXPECT_EQ(reversed->Vertices[0], (GradientVertex{0, 0, 0xC600, 0xC500, 0xD700, 0}));
  EXPECT_EQ(reversed->Vertices[1], (GradientVertex{88, 24, 0xFF00, 0xFF00, 0xFF00, 0}));

  EXPECT_EQ(PlanGradient(false, 4e9, 25), std::nullopt);
}

}  // namespace
}  // namespace torvane
