// One window's scale beside another's: twips, font heights and the button's
// face pieces come out for each window's own DPI, whatever the other's.
#include "core/display_scale.h"

#include <gtest/gtest.h>

#include "button/face_layout.h"
#include "core/picture_scale.h"

namespace torvane {
namespace {

struct AtDpi {
  int Dpi;
  int Box;         // the sample box's 4800 twips
  int Button;      // a button's 1335 twips
  int ButtonHigh;  // and its 375
  int DesignFont;  // 9.75 points; 19.5 pixels at 144 go to even
  int SkinWidth;   // the state picture drawn for the scale
  int SkinHeight;
  int Corner;  // its corners, 4 design pixels
};
constexpr AtDpi kScales[] = {
    {96, 320, 89, 25, 13, 64, 25, 4},    {120, 400, 111, 31, 16, 80, 31, 5},
    {144, 480, 134, 38, 20, 96, 38, 6},  {168, 560, 156, 44, 23, 112, 44, 7},
    {192, 640, 178, 50, 26, 128, 50, 8},
};

TEST(DisplayScale, EachWindowConvertsAtItsOwnDpiBesideAWindowAt96) {
  const DisplayScale other{kDesignDpi};
  for (const AtDpi& c : kScales) {
    SCOPED_TRACE(c.Dpi);
    const DisplayScale own{c.Dpi};
    EXPECT_DOUBLE_EQ(own.TwipsPerPixel(), 1440.0 / c.Dpi);
    EXPECT_EQ(own.Pixels(4800), c.Box);
    EXPECT_EQ(own.Pixels(1335), c.Button);
    EXPECT_EQ(own.Pixels(375), c.ButtonHigh);
    EXPECT_DOUBLE_EQ(own.Twips(c.Box), 4800.0);
    EXPECT_EQ(own.FontPixels(9.75), c.DesignFont);
    EXPECT_NEAR(own.Points(own.FontPixels(12.0)), 12.0, own.TwipsPerPixel() / 20.0);
    // The sample's centre stays on the same place of the picture.
    EXPECT_EQ(own.FromScale(other, 160), c.Box / 2);
    EXPECT_EQ(other.FromScale(own, c.Box / 2), 160);
    // The window at 96 beside it is unchanged.
    EXPECT_EQ(other.Pixels(4800), 320);
    EXPECT_EQ(other.FontPixels(9.75), 13);
  }
}

// The face of a 1335 x 375 twips button, placed at each window's scale from
// the picture drawn for it: the corners keep the picture's own pixels, and
// the right and bottom ones end on the face's last pixel.
TEST(DisplayScale, FacePiecesFitTheFaceAtEachWindowsScale) {
  FaceEdges edges;
  UpdateFaceEdges(1335, 375, edges);
  const auto pieces = FacePieces(edges);
  for (const AtDpi& c : kScales) {
    SCOPED_TRACE(c.Dpi);
    ASSERT_EQ(ScaledPictureSize(64, c.Dpi), c.SkinWidth);
    const DisplayScale own{c.Dpi};
    const auto topLeft = PlacePiece(*pieces[0], own.TwipsPerPixel(), c.SkinWidth, c.SkinHeight);
    const auto bottomRight = PlacePiece(*pieces[4], own.TwipsPerPixel(), c.SkinWidth, c.SkinHeight);
    ASSERT_TRUE(topLeft && bottomRight);
    EXPECT_EQ(topLeft->Destination, (PixelRect{0, 0, c.Corner, c.Corner}));
    EXPECT_EQ(topLeft->Source, topLeft->Destination);
    const PixelRect& d = bottomRight->Destination;
    EXPECT_EQ(d.Left + d.Width, c.Button);
    EXPECT_EQ(d.Top + d.Height, c.ButtonHigh);
    EXPECT_EQ(bottomRight->Source,
              (PixelRect{c.SkinWidth - c.Corner, c.SkinHeight - c.Corner, c.Corner, c.Corner}));
  }
}

}  // namespace
}  // namespace torvane
