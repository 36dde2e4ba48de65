/*
 * Steps the spring model tick by tick and checks its position, velocity and pixels, either against
 * fixed limits or in lockstep with reference::Motion. Each state built here comes from Started and
 * then moves by one StepMotion call per tick, with the density passed in every time. Where the two
 * motions must agree exactly, floats are compared by their bits, since a tolerance would hide a
 * small difference that grows over later steps.
 */
#include "warp/spring_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>

#include "tests/unit/spring_reference.h"
#include "tests/unit/trajectory.h"

namespace torvane {
namespace {

// The centre has to be set before InitialiseSprings, because the first pixel is already worked out
// from it there. With centre (512, 384) and density 3 the point (1.6, 1.0) starts at pixel (608,
// 324): 512 + 1.6 * 20 * 3 and 384 - 1.0 * 20 * 3.
SpringState Started(std::int16_t cx, std::int16_t cy, std::int16_t density) {
  SpringState s;
  s.CentreX = cx;
  s.CentreY = cy;
  InitialiseSprings(s, density);
  return s;
}

// Stricter than comparing floats with ==, which takes 0.0 and -0.0 as equal.
std::uint32_t Bits(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

TEST(SpringModel, StaysInItsBoundsOverALongRun) {
  SpringState s = Started(512, 384, 3);
  float minX = s.PosX;
  float maxX = s.PosX;
  float minY = s.PosY;
  float maxY = s.PosY;
  // The run is long so that a slow gain of energy from step to step would have time to carry the
  // point over the limits below.
  for (int i = 0; i < 500000; ++i) {
    StepMotion(s, 3);
    minX = std::min(minX, s.PosX);
    maxX = std::max(maxX, s.PosX);
    minY = std::min(minY, s.PosY);
    maxY = std::max(maxY, s.PosY);
  }
  EXPECT_GT(minX, -2.35F);
  EXPECT_LT(maxX, 2.35F);
  EXPECT_GT(minY, -1.75F);
  EXPECT_LT(maxY, 1.75F);
  // It really swings between and around both anchors.
  EXPECT_LT(minX, -1.5F);
  EXPECT_GT(maxX, 1.5F);
}

TEST(SpringModel, DensityZeroPinsThePixelWhileTheModelMoves) {
  SpringState s = Started(512, 384, 0);
  for (int i = 0; i < 1000; ++i) {
    StepMotion(s, 0);
    ASSERT_EQ(s.PixelX, 512);
    ASSERT_EQ(s.PixelY, 384);
  }
  // Shows that the pixel stood still because of the density, not because the motion had stopped.
  // The F matters: the double 1.6 differs from the float nearest to it, so the check would pass
  // even for a point that never moved.
  EXPECT_NE(s.PosX, 1.6F);
}

TEST(SpringModel, NegativeDensityMirrorsThroughTheCentre) {
  SpringState plus = Started(512, 384, 3);
  SpringState minus = Started(512, 384, -3);
  for (int i = 0; i < 2000; ++i) {
    // Compared before stepping, so the starting pixels count too: x is 608 for one and 416 for the
    // other, 96 on either side of 512.
    EXPECT_EQ(plus.PixelX - 512, 512 - minus.PixelX);
    EXPECT_EQ(plus.PixelY - 384, 384 - minus.PixelY);
    StepMotion(plus, 3);
    StepMotion(minus, -3);
  }
}

TEST(SpringModel, DensityIsReadOnEveryStep) {
  SpringState s = Started(0, 0, 3);
  reference::Motion m;
  StepMotion(s, 3);
  // Only the second step uses 6, yet the pixel must be the one for 6 throughout. Density scales
  // the mapping to pixels and leaves the motion alone, so the reference takes two plain steps.
  StepMotion(s, 6);
  m.Step();
  m.Step();
  EXPECT_EQ(s.PixelX, reference::PixelX(m, 6, 0));
  EXPECT_EQ(s.PixelY, reference::PixelY(m, 6, 0));
}

// Where the point meets an anchor (a spring of no length, whose direction
// is the one before) or comes within a spring's rest length (no pull), the
// step is still the described one, bit for bit.
TEST(SpringModel, SpringsOfNoLengthOrWithinTheirRestLengthStepAsDescribed) {
  struct Case {
    const char* What;
    float X, Y, VelX, VelY;
  };
  // In the third case the right spring is about 0.14 long, under its rest length of 0.2, so only
  // the left one pulls.
  for (const Case& c : {Case{"on the right anchor, at rest", 1.0F, 0.0F, 0.0F, 0.0F},
                        Case{"on the left anchor, moving", -1.0F, 0.0F, 0.3F, -0.2F},
                        Case{"within the right spring's rest length", 0.9F, 0.1F, 0.0F, 0.0F}}) {
    SCOPED_TRACE(c.What);
    // One step first, so both carry the same direction into the next.
    SpringState s = Started(0, 0, 1);
    reference::Motion m;
    StepMotion(s, 1);
    m.Step();
    // Position and velocity are overwritten alike in both motions, so the direction left by the
    // first step is all that remains of it.
    s.PosX = m.x = c.X;
    s.PosY = m.y = c.Y;
    s.VelX = m.vx = c.VelX;
    s.VelY = m.vy = c.VelY;
    for (int i = 0; i < 3; ++i) {
      StepMotion(s, 1);
      m.Step();
      // Dividing by a zero length would give NaN, and two NaNs can have equal bits, so the
      // comparisons below would not be enough.
      EXPECT_TRUE(std::isfinite(s.PosX) && std::isfinite(s.PosY)) << "step " << i;
      EXPECT_EQ(Bits(s.PosX), Bits(m.x)) << "step " << i;
      EXPECT_EQ(Bits(s.PosY), Bits(m.y)) << "step " << i;
      EXPECT_EQ(Bits(s.VelX), Bits(m.vx)) << "step " << i;
      EXPECT_EQ(Bits(s.VelY), Bits(m.vy)) << "step " << i;
    }
  }
}

TEST(SpringModel, PixelOutOfRangeKeepsItsPreviousValue) {
  SpringState s = Started(512, 384, 3);
  const std::int16_t x = s.PixelX;
  const std::int16_t y = s.PixelY;
  // Called without a step, so the position is still the starting one and only the mapping can
  // change the pixel.
  MapToPixels(s, 32000);  // 1.6 * 20 * 32000 is far outside 16 bits
  EXPECT_EQ(s.PixelX, x);
  EXPECT_EQ(s.PixelY, y);
}

// The Windows build writes the same digest; the two must be equal bit for bit.
TEST(SpringModel, TrajectoryDigestIsStable) {
  const std::uint64_t digest = TrajectoryDigest(100000);
  const char* out = std::getenv("TORVANE_TRAJECTORY_OUT");
  if (out != nullptr) {
    std::ofstream(out) << std::hex << digest << "\n";
  }
  std::ifstream expected(std::string(TORVANE_SOURCE_DIR) + "/tests/unit/trajectory.digest");
  std::string text;
  // Stops here if the file is missing or empty, since stoull throws on text without digits.
  ASSERT_TRUE(std::getline(expected, text));
  EXPECT_EQ(std::stoull(text, nullptr, 16), digest);
  EXPECT_EQ(std::stoull(text, nullptr, 16), reference::Digest(100000))
      << "the stored digest is not the one the motion as described gives";
}

TEST(SpringModel, StepsExactlyAsTheMotionWrittenFromItsDescription) {
  SpringState s = Started(512, 384, 3);
  reference::Motion m;
  // The check comes before the step, so the starting state is compared as well as the state after
  // each of 100000 steps. The assertions end the test at the first difference, as later steps
  // would only repeat it.
  for (int i = 0; i <= 100000; ++i) {
    ASSERT_EQ(Bits(s.PosX), Bits(m.x)) << "x after " << i << " steps";
    ASSERT_EQ(Bits(s.PosY), Bits(m.y)) << "y after " << i << " steps";
    ASSERT_EQ(Bits(s.VelX), Bits(m.vx)) << "velocity x after " << i << " steps";
    ASSERT_EQ(Bits(s.VelY), Bits(m.vy)) << "velocity y after " << i << " steps";
    ASSERT_EQ(s.PixelX, reference::PixelX(m, 3, 512)) << "after " << i << " steps";
    ASSERT_EQ(s.PixelY, reference::PixelY(m, 3, 384)) << "after " << i << " steps";
    StepMotion(s, 3);
    m.Step();
  }
}

// How far the point swings from the centre over a few hundred ticks.
struct Swing {
  int Left = 0;
  int Right = 0;
  int Up = 0;
  int Down = 0;
  friend bool operator==(const Swing&, const Swing&) = default;
};

std::ostream& operator<<(std::ostream& out, const Swing& s) {
  return out << "left " << s.Left << ", right " << s.Right << ", up " << s.Up << ", down "
             << s.Down;
}

// Takes a callable that makes one step and returns the new pixel, so the same measuring serves the
// model and the reference. The centre (512, 384) is fixed here and callers must use it too. The
// starting pixel is not measured.
template <typename PixelAfterStep>
Swing SwingOf(PixelAfterStep next) {
  Swing swing;
  for (int i = 0; i < 400; ++i) {
    const auto [x, y] = next();
    swing.Left = std::max(swing.Left, 512 - x);
    swing.Right = std::max(swing.Right, x - 512);
    // Screen y grows downwards, so up is a y below 384.
    swing.Up = std::max(swing.Up, 384 - y);
    swing.Down = std::max(swing.Down, y - 384);
  }
  return swing;
}

TEST(SpringModel, LargerDensitiesSwingItFurther) {
  const auto swingAt = [](std::int16_t density) {
    SpringState s = Started(512, 384, density);
    return SwingOf([&s, density] {
      StepMotion(s, density);
      return std::pair<int, int>(s.PixelX, s.PixelY);
    });
  };
  const auto describedAt = [](int density) {
    reference::Motion m;
    return SwingOf([&m, density] {
      m.Step();
      // value() throws if the pixel does not fit 16 bits, so the densities used here have to stay
      // small enough.
      return std::pair<int, int>(reference::PixelX(m, density, 512).value(),
                                 reference::PixelY(m, density, 384).value());
    });
  };
  for (const int density : {1, 3, 9, -3}) {
    EXPECT_EQ(swingAt(static_cast<std::int16_t>(density)), describedAt(density))
        << "density " << density;
  }
  const Swing one = swingAt(1);
  const Swing three = swingAt(3);
  const Swing nine = swingAt(9);
  EXPECT_TRUE(one.Left < three.Left && three.Left < nine.Left)
      << one << " / " << three << " / " << nine;
  EXPECT_TRUE(one.Right < three.Right && three.Right < nine.Right);
  EXPECT_TRUE(one.Up < three.Up && three.Up < nine.Up);
  EXPECT_TRUE(one.Down < three.Down && three.Down < nine.Down);
  // Three times the density, three times the swing (to a pixel of rounding).
  EXPECT_NEAR(nine.Left, 3 * three.Left, 3);
  // Each extreme is rounded by up to half a pixel; tripling one gives 1.5 and the other adds 0.5,
  // so a margin of 3 is enough.
  EXPECT_NEAR(nine.Up, 3 * three.Up, 3);
  // The mirror: what swings left at 3 swings right at -3, and up for down.
  const Swing mirrored = swingAt(-3);
  EXPECT_EQ(mirrored, (Swing{three.Right, three.Left, three.Down, three.Up}));
}

}  // namespace
}  // namespace torvane
