#include "warp/monitor_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/pixel_rect.h"
#include "warp/frame_geometry.h"
#include "warp/spring_model.h"

namespace torvane {
namespace {

struct ExpectedScreen {
  PixelRect Box;
  std::int16_t CentreX = 0, CentreY = 0;
};

struct LayoutCase {
  const char* Name;
  std::vector<PixelRect> Monitors;
  PixelRect Window;
  std::vector<ExpectedScreen> Screens;  // each over its monitor, in order
};

const std::vector<LayoutCase>& LayoutCases() {
  static const std::vector<LayoutCase> cases = {
      {"one monitor, as the saver always was",
       {{0, 0, 1024, 768}},
       {0, 0, 1024, 768},
       {{{0, 0, 1024, 768}, 512, 384}}},
      {"side by side, different sizes",
       {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}},
       {0, 0, 2304, 1024},
       {{{0, 0, 1280, 1024}, 640, 512}, {{1280, 0, 1024, 768}, 512, 384}}},
      {"stacked",
       {{0, 0, 1920, 1080}, {320, 1080, 1280, 720}},
       {0, 0, 1920, 1800},
       {{{0, 0, 1920, 1080}, 960, 540}, {{320, 1080, 1280, 720}, 640, 360}}},
      {"left of the primary, lower edge aligned",
       {{0, 0, 1024, 768}, {-1280, -256, 1280, 1024}},
       {-1280, -256, 2304, 1024},
       {{{1280, 256, 1024, 768}, 512, 384}, {{0, 0, 1280, 1024}, 640, 512}}},
      {"above the primary",
       {{0, 0, 1024, 768}, {0, -768, 1024, 768}},
       {0, -768, 1024, 1536},
       {{{0, 768, 1024, 768}, 512, 384}, {{0, 0, 1024, 768}, 512, 384}}},
      {"odd sizes: the half pixel of the centre goes to even",
       {{0, 0, 1025, 769}, {1025, 0, 1023, 767}},
       {0, 0, 2048, 769},
       {{{0, 0, 1025, 769}, 512, 384}, {{1025, 0, 1023, 767}, 512, 384}}},
      {"a mirrored monitor and an empty one get no screen",
       {{0, 0, 1024, 768}, {0, 0, 1024, 768}, {1024, 0, 0, 768}},
       {0, 0, 1024, 768},
       {{{0, 0, 1024, 768}, 512, 384}}},
      {"no monitor", {}, {}, {}},
  };
  return cases;
}

TEST(MonitorLayout, OneWindowOverAllMonitorsAndOneScreenOnEach) {
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.Name);
    const SaverLayout layout = LayOutMonitors(c.Monitors);
    EXPECT_EQ(layout.Window, c.Window);
    ASSERT_EQ(layout.Screens.size(), c.Screens.size());
    for (std::size_t i = 0; i < c.Screens.size(); ++i) {
      const MonitorScreen& screen = layout.Screens[i];
      EXPECT_EQ(screen.Area, c.Monitors[i]);
      EXPECT_EQ(screen.Box, c.Screens[i].Box);
      EXPECT_EQ(screen.CentreX, c.Screens[i].CentreX);
      EXPECT_EQ(screen.CentreY, c.Screens[i].CentreY);
    }
  }
}

// One set of springs drives every screen; each screen must move exactly as
// a lone screen of its size would, and copy only from its own monitor.
TEST(MonitorLayout, EachScreenFollowsTheSpringsAsALoneScreenAndReadsOnlyItsMonitor) {
  for (const std::int16_t density : {std::int16_t{0}, std::int16_t{3}, std::int16_t{40}}) {
    for (const LayoutCase& c : LayoutCases()) {
      SCOPED_TRACE(testing::Message() << c.Name << ", density " << density);
      const SaverLayout layout = LayOutMonitors(c.Monitors);
      if (layout.Screens.empty()) {
        continue;
      }
      SpringState shared;
      shared.CentreX = layout.Screens.front().CentreX;
      shared.CentreY = layout.Screens.front().CentreY;
      InitialiseSprings(shared, density);
      std::vector<SpringState> alone;
      std::vector<PixelPoint> points(layout.Screens.size());
      for (std::size_t i = 0; i < layout.Screens.size(); ++i) {
        SpringState s;
        s.CentreX = layout.Screens[i].CentreX;
        s.CentreY = layout.Screens[i].CentreY;
        InitialiseSprings(s, density);
        alone.push_back(s);
        MapToPixels(shared, density, s.CentreX, s.CentreY, points[i]);
      }
      for (int tick = 0; tick < 600; ++tick) {
        for (std::size_t i = 0; i < layout.Screens.size(); ++i) {
          const MonitorScreen& screen = layout.Screens[i];
          ASSERT_EQ(points[i].X, alone[i].PixelX) << "screen " << i << ", tick " << tick;
          ASSERT_EQ(points[i].Y, alone[i].PixelY) << "screen " << i << ", tick " << tick;
          const ClippedCopy lone =
              ClipToSource(PlanFrameCopy(screen.Box.Width, screen.Box.Height, 100, alone[i].PixelX,
                                         alone[i].PixelY),
                           screen.Box.Width, screen.Box.Height);
          const ClippedCopy clip = ClipToArea(
              PlanFrameCopy(screen.Box.Width, screen.Box.Height, 100, points[i].X, points[i].Y),
              screen.Area);
          ASSERT_EQ(clip.Destination, lone.Destination);
          ASSERT_EQ(clip.Source, (PixelRect{lone.Source.Left + screen.Area.Left,
                                            lone.Source.Top + screen.Area.Top, lone.Source.Width,
                                            lone.Source.Height}));
          if (clip.Source.Empty()) {
            continue;
          }
          const PixelRect& from = clip.Source;
          ASSERT_GE(from.Left, screen.Area.Left);
          ASSERT_GE(from.Top, screen.Area.Top);
          ASSERT_LE(from.Left + from.Width, screen.Area.Left + screen.Area.Width);
          ASSERT_LE(from.Top + from.Height, screen.Area.Top + screen.Area.Height);
        }
        StepMotion(shared, density);
        for (std::size_t i = 0; i < layout.Screens.size(); ++i) {
          StepMotion(alone[i], density);
          MapToPixels(shared, density, layout.Screens[i].CentreX, layout.Screens[i].CentreY,
                      points[i]);
        }
        ASSERT_EQ(shared.PixelX, points.front().X);
        ASSERT_EQ(shared.PixelY, points.front().Y);
      }
    }
  }
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

// A re-fit keeps the desktop the saver already covered: from each earlier
// monitor, its share of the new one (the screen there shows the saver).
TEST(MonitorRefit, KeepsEachEarlierMonitorsShareOfTheNewOne) {
  struct Case {
    const char* Name;
    PixelRect Area;
    std::vector<PixelRect> Earlier;
    std::vector<KeptPart> Kept;
  };
  const Case cases[] = {
      {"the same monitor", {0, 0, 1024, 768}, {{0, 0, 1024, 768}}, {{0, {0, 0, 1024, 768}}}},
      {"grown", {0, 0, 1280, 1024}, {{0, 0, 1024, 768}}, {{0, {0, 0, 1024, 768}}}},
      {"shrunk", {0, 0, 800, 600}, {{0, 0, 1024, 768}}, {{0, {0, 0, 800, 600}}}},
      {"over two earlier ones, left of the primary",
       {-1000, 100, 2000, 500},
       {{0, 0, 1280, 1024}, {-1024, 256, 1024, 768}},
       {{0, {0, 100, 1000, 500}}, {1, {-1000, 256, 1000, 344}}}},
      {"edges that only touch share nothing",
       {1280, 0, 1024, 768},
       {{0, 0, 1280, 1024}, {1280, 768, 10, 10}},
       {}},
      {"no earlier monitor", {0, 0, 1024, 768}, {}, {}},
      {"an empty earlier monitor", {0, 0, 1024, 768}, {{0, 0, 0, 768}}, {}},
      {"near the end of the 32-bit range",
       {2147483000, 0, 600, 10},
       {{2147482000, 0, 1200, 10}},
       {{0, {2147483000, 0, 200, 10}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<KeptPart> kept = KeptParts(c.Area, c.Earlier);
    ASSERT_EQ(kept.size(), c.Kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].From, c.Kept[i].From) << i;
      EXPECT_EQ(kept[i].OnScreen, c.Kept[i].OnScreen) << i;
    }
  }
}

// What a re-fit reads from the screen: every pixel of the new monitor that
// no earlier monitor covers, once, and nothing an earlier one covers (the
// screen there shows the saver). Checked pixel by pixel on small areas.
TEST(MonitorRefit, ReadsTheScreenOnlyWhereNoEarlierMonitorCovers) {
  struct Case {
    const char* Name;
    PixelRect Area;
    std::vector<PixelRect> Earlier;
    std::size_t Parts;
  };
  const Case cases[] = {
      {"no earlier monitor", {0, 0, 40, 30}, {}, 1},
      {"the same monitor", {0, 0, 40, 30}, {{0, 0, 40, 30}}, 0},
      {"grown right and down", {0, 0, 50, 40}, {{0, 0, 40, 30}}, 2},
      {"a hole in the middle", {0, 0, 40, 30}, {{10, 10, 5, 5}}, 4},
      {"two earlier ones overlapping each other and it",
       {-20, 5, 60, 20},
       {{0, 0, 30, 30}, {-25, 10, 40, 5}},
       3},
      {"an empty earlier monitor", {0, 0, 40, 30}, {{5, 5, 0, 10}}, 1},
      {"edges that only touch", {40, 0, 20, 30}, {{0, 0, 40, 30}, {60, 0, 5, 5}}, 1},
      {"an empty area", {0, 0, 0, 30}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<PixelRect> parts = UncoveredParts(c.Area, c.Earlier);
    EXPECT_EQ(parts.size(), c.Parts);
    auto inside = [](const PixelRect& r, int x, int y) {
      return x >= r.Left && x < r.Left + r.Width && y >= r.Top && y < r.Top + r.Height;
    };
    for (int y = -40; y < 50; ++y) {
      for (int x = -40; x < 80; ++x) {
        int reads = 0;
        for (const PixelRect& part : parts) {
          reads += inside(part, x, y) ? 1 : 0;
        }
        bool covered = false;
        for (const PixelRect& earlier : c.Earlier) {
          covered |= inside(earlier, x, y);
        }
        const int wanted = inside(c.Area, x, y) && !covered ? 1 : 0;
        ASSERT_EQ(reads, wanted) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace torvane
