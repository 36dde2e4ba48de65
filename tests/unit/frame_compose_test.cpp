#include "warp/frame_compose.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace torvane {
namespace {

constexpr std::uint32_t kSentinel = 0xFFFF00FFU;

std::uint32_t ShownAt(std::int32_t x, std::int32_t y) {
  return 0x01000000U | (static_cast<std::uint32_t>(y) << 12) | static_cast<std::uint32_t>(x);
}
std::uint32_t SnapshotAt(std::int32_t x, std::int32_t y) {
  return 0x02000000U | (static_cast<std::uint32_t>(y) << 12) | static_cast<std::uint32_t>(x);
}

// The new frame as the planned copies make it, pixel by pixel, counting
// how often each pixel is written; it starts as a colour neither source has.
struct Made {
  std::int32_t W = 0;
  std::int32_t H = 0;
  std::vector<std::uint32_t> Pixels;
  std::vector<int> Writes;

  Made(std::int32_t w, std::int32_t h, const NextFrameCopies& copies)
      : W(w),
        H(h),
        Pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kSentinel),
        Writes(Pixels.size(), 0) {
    const PixelRect& to = copies.Moved.Destination;
    const PixelRect& from = copies.Moved.Source;
    Copy(to, [&](std::int32_t x, std::int32_t y) {
      return ShownAt(x - to.Left + from.Left, y - to.Top + from.Top);
    });
    for (int i = 0; i < copies.Strips.Count; ++i) {
      Copy(copies.Strips.Strips[static_cast<std::size_t>(i)], SnapshotAt);
    }
  }

  template <typename Source>
  void Copy(const PixelRect& r, Source source) {
    for (std::int32_t y = r.Top; y < r.Top + r.Height; ++y) {
      for (std::int32_t x = r.Left; x < r.Left + r.Width; ++x) {
        ASSERT_TRUE(x >= 0 && x < W && y >= 0 && y < H) << "a copy reaches " << x << "," << y;
        const auto at = static_cast<std::size_t>(y) * W + x;
        Pixels[at] = source(x, y);
        ++Writes[at];
      }
    }
  }
};

// The frame on show moved by the point's offset from the centre; where the
// move uncovers the frame, the snapshot; every pixel written once.
TEST(FrameCompose, WritesEveryPixelOnceFromTheMovedFrameOrTheSnapshot) {
  struct Case {
    std::int32_t w, h;
    int offsetX, offsetY;  // of the point from the centre
  };
  const Case cases[] = {
      {1024, 768, 96, -60},    {1024, 768, 0, 0},     {1024, 768, 1, 0},
      {1024, 768, 0, -1},      {1024, 768, -1, 1},    {7, 5, 1, 1},
      {7, 5, -3, 2},           {8, 6, 1, -1},         {33, 17, -32, 16},
      {33, 17, 32, -16},       {1, 1, 0, 0},          {1, 9, 0, 4},
      {9, 1, -4, 0},           {33, 17, 33, 0},       {33, 17, 0, -17},
      {33, 17, 40000, -40000}, {1280, 1024, -700, 3}, {3, 2, -1000000, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.w << "x" << c.h << " off " << c.offsetX << "," << c.offsetY);
    const double pointX = c.w / 2.0 + c.offsetX;
    const double pointY = c.h / 2.0 + c.offsetY;
    const FrameCopyPlan plan = PlanFrameCopy(c.w, c.h, 100, pointX, pointY);
    const Made made(c.w, c.h, PlanNextFrame(plan));
    int wrong = 0;
    for (std::int32_t y = 0; y < c.h; ++y) {
      for (std::int32_t x = 0; x < c.w; ++x) {
        // The source rectangle's origin, rounded as the copy rounds it.
        const std::int64_t fromX = std::int64_t{x} + plan.SourceX;
        const std::int64_t fromY = std::int64_t{y} + plan.SourceY;
        const bool moved = fromX >= 0 && fromX < c.w && fromY >= 0 && fromY < c.h;
        const std::uint32_t expected =
            moved ? ShownAt(static_cast<std::int32_t>(fromX), static_cast<std::int32_t>(fromY))
                  : SnapshotAt(x, y);
        const auto at = static_cast<std::size_t>(y) * c.w + x;
        if ((made.Pixels[at] != expected || made.Writes[at] != 1) && ++wrong <= 3) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << made.Pixels[at]
                        << std::dec << ", written " << made.Writes[at] << " times";
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(FrameCompose, OnlyAPointOnTheCentreStandsStill) {
  EXPECT_TRUE(FrameStandsStill(PlanFrameCopy(1024, 768, 100, 512, 384)));
  // Half a pixel rounds to the even neighbour: 161 - 160.5 = 0.5 -> 0.
  EXPECT_TRUE(FrameStandsStill(PlanFrameCopy(321, 241, 100, 161, 121)));
  EXPECT_FALSE(FrameStandsStill(PlanFrameCopy(1024, 768, 100, 513, 384)));
  EXPECT_FALSE(FrameStandsStill(PlanFrameCopy(1024, 768, 100, 512, 383)));
  EXPECT_FALSE(FrameStandsStill(PlanFrameCopy(0, 0, 100, 0, 0)));
}

// A scaled copy is no shift of the frame: the snapshot fills it.
TEST(FrameCompose, AZoomOtherThan100TakesTheSnapshotWhole) {
  const NextFrameCopies copies = PlanNextFrame(PlanFrameCopy(8, 6, 200, 4, 3));
  EXPECT_TRUE(copies.Moved.Destination.Empty());
  ASSERT_EQ(copies.Strips.Count, 1);
  EXPECT_EQ(copies.Strips.Strips[0], (PixelRect{0, 0, 8, 6}));
}

}  // namespace
}  // namespace torvane
