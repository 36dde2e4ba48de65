#include "warp/frame_geometry.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(FrameGeometry, PlansTheSourceRectangleAroundThePoint) {
  struct Case {
    double w = 0, h = 0;
    std::int32_t zoom = 100;
    double x = 0, y = 0;
    FrameCopyPlan plan;
  };
  const Case cases[] = {
      {1024, 768, 100, 608, 324, {1024, 768, 1024, 768, 96, -60}},
      {1024, 768, 100, 512, 384, {1024, 768, 1024, 768, 0, 0}},
      // Odd sizes: the half pixel goes to the even neighbour.
      {321, 241, 100, 160, 120, {321, 241, 321, 241, 0, 0}},  // -0.5 -> 0
      {321, 241, 100, 161, 121, {321, 241, 321, 241, 0, 0}},  // 0.5 -> 0
      {321, 241, 100, 162, 122, {321, 241, 321, 241, 2, 2}},  // 1.5 -> 2
      {320.5, 240.5, 100, 0, 0, {320, 240, 320, 240, -160, -120}},
      {320, 240, 200, 160, 120, {320, 240, 160, 120, 80, 60}},
      // A zoom of 0 cannot give a source size; it stays 0.
      {320, 240, 0, 160, 120, {320, 240, 0, 0, 160, 120}},
  };
  for (const auto& c : cases) {
    const FrameCopyPlan p = PlanFrameCopy(c.w, c.h, c.zoom, c.x, c.y);
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " @" << c.x << "," << c.y);
    EXPECT_EQ(p.W, c.plan.W);
    EXPECT_EQ(p.H, c.plan.H);
    EXPECT_EQ(p.SourceW, c.plan.SourceW);
    EXPECT_EQ(p.SourceH, c.plan.SourceH);
    EXPECT_EQ(p.SourceX, c.plan.SourceX);
    EXPECT_EQ(p.SourceY, c.plan.SourceY);
  }
}

TEST(FrameGeometry, ClipsTheCopyToTheSourceSurface) {
  struct Case {
    FrameCopyPlan plan;
    std::int32_t surfaceW = 0, surfaceH = 0;
    PixelRect destination, source;
  };
  const Case cases[] = {
      // A point 96 right and 60 above the centre: (96, -60)-(1120, 708) on a 1024 x 768 screen.
      {{1024, 768, 1024, 768, 96, -60}, 1024, 768, {0, 60, 928, 708}, {96, 0, 928, 708}},
      {{1024, 768, 1024, 768, 0, 0}, 1024, 768, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
      // Mouse on the box's top-left pixel: the picture's top-left quarter
      // fills the box's bottom-right quarter.
      {{320, 240, 320, 240, -160, -120}, 320, 240, {160, 120, 160, 120}, {0, 0, 160, 120}},
      // Entirely off the surface: nothing to copy.
      {{320, 240, 320, 240, 400, 0}, 320, 240, {}, {}},
      {{320, 240, 320, 240, -320, 0}, 320, 240, {}, {}},
      {{0, 0, 0, 0, 0, 0}, 320, 240, {}, {}},
  };
  for (const auto& c : cases) {
    const ClippedCopy clip = ClipToSource(c.plan, c.surfaceW, c.surfaceH);
    SCOPED_TRACE(testing::Message() << c.plan.SourceX << "," << c.plan.SourceY);
    EXPECT_EQ(clip.Destination, c.destination);
    EXPECT_EQ(clip.Source, c.source);
  }
}

TEST(FrameGeometry, ListsTheStripsACopyLeavesUncovered) {
  const UncoveredStrips strips = StripsAround(1024, 768, {0, 60, 928, 708});
  ASSERT_EQ(strips.Count, 2);
  EXPECT_EQ(strips.Strips[0], (PixelRect{0, 0, 1024, 60}));
  EXPECT_EQ(strips.Strips[1], (PixelRect{928, 60, 96, 708}));

  const UncoveredStrips middle = StripsAround(100, 100, {10, 20, 30, 40});
  ASSERT_EQ(middle.Count, 4);
  int area = 0;
  for (int i = 0; i < middle.Count; ++i) {
    area += middle.Strips[static_cast<std::size_t>(i)].Width *
            middle.Strips[static_cast<std::size_t>(i)].Height;
  }
  EXPECT_EQ(area, 100 * 100 - 30 * 40);

  EXPECT_EQ(StripsAround(100, 100, {0, 0, 100, 100}).Count, 0);
  const UncoveredStrips none = StripsAround(100, 100, {});
  ASSERT_EQ(none.Count, 1);
  EXPECT_EQ(none.Strips[0], (PixelRect{0, 0, 100, 100}));
}

}  // namespace
}  // namespace torvane
