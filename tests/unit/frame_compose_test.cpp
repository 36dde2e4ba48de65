#include "warp/frame_compose.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace torvane {
namespace {

constexpr std::uint32_t kSentinel = 0xFFFF00FFU;
// Pixels past the end of the new frame that it must never reach.
constexpr std::int32_t kGuard = 64;

std::uint32_t ShownAt(std::int32_t x, std::int32_t y) {
  return 0x01000000U | (static_cast<std::uint32_t>(y) << 12) | static_cast<std::uint32_t>(x);
}
std::uint32_t SnapshotAt(std::int32_t x, std::int32_t y) {
  return 0x02000000U | (static_cast<std::uint32_t>(y) << 12) | static_cast<std::uint32_t>(x);
}

struct Frames {
  std::int32_t W;
  std::int32_t H;
  std::vector<std::uint32_t> Next, Shown, Snapshot;

  Frames(std::int32_t w, std::int32_t h) : W(w), H(h) {
    const auto size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    Next.assign(size + kGuard, kSentinel);
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        Shown.push_back(ShownAt(x, y));
        Snapshot.push_back(SnapshotAt(x, y));
      }
    }
  }
  std::uint32_t At(std::int32_t x, std::int32_t y) const {
    return Next[static_cast<std::size_t>(y) * W + x];
  }
  void Compose(double pointX, double pointY) {
    const FrameCopyPlan plan = PlanFrameCopy(W, H, 100, pointX, pointY);
    ComposeFrame({Next.data(), W, H}, {Shown.data(), W, H}, {Snapshot.data(), W, H},
                 ClipToSource(plan, W, H));
  }
};

// The frame on show moved by the point's offset from the centre; where the
// move uncovers the frame, the snapshot.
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
    Frames f(c.w, c.h);
    const double centreX = c.w / 2.0;
    const double centreY = c.h / 2.0;
    f.Compose(centreX + c.offsetX, centreY + c.offsetY);
    // The source rectangle's origin, rounded as the copy rounds it.
    const FrameCopyPlan plan =
        PlanFrameCopy(c.w, c.h, 100, centreX + c.offsetX, centreY + c.offsetY);
    int wrong = 0;
    for (std::int32_t y = 0; y < c.h; ++y) {
      for (std::int32_t x = 0; x < c.w; ++x) {
        const std::int64_t fromX = std::int64_t{x} + plan.SourceX;
        const std::int64_t fromY = std::int64_t{y} + plan.SourceY;
        const bool moved = fromX >= 0 && fromX < c.w && fromY >= 0 && fromY < c.h;
        const std::uint32_t expected =
            moved ? ShownAt(static_cast<std::int32_t>(fromX), static_cast<std::int32_t>(fromY))
                  : SnapshotAt(x, y);
        if (f.At(x, y) != expected && ++wrong <= 3) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << f.At(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    for (std::int32_t i = 0; i < kGuard; ++i) {
      ASSERT_EQ(f.Next[static_cast<std::size_t>(c.w) * c.h + i], kSentinel)
          << "written past the end";
    }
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

TEST(FrameCompose, FramesOfAnotherSizeAreLeftAlone) {
  Frames f(8, 6);
  const FrameCopyPlan plan = PlanFrameCopy(8, 6, 100, 5, 3);
  ComposeFrame({f.Next.data(), 8, 6}, {f.Shown.data(), 8, 5}, {f.Snapshot.data(), 8, 6},
               ClipToSource(plan, 8, 6));
  for (const std::uint32_t p : f.Next) {
    ASSERT_EQ(p, kSentinel);
  }
}

}  // namespace
}  // namespace torvane
