// Which drawn picture serves a DPI, its size there, and the smooth resampling
// used where no drawn picture fits.
#include "core/picture_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using torvane::ChooseDrawnDpi;
using torvane::PixelRows;
using torvane::ResampleSmooth;
using torvane::ScaledPictureSize;

TEST(PictureScale, DrawnDpiIsTheExactOneElseTheNearestLargerElseTheLargest) {
  constexpr std::array<int, 5> kDrawn = {96, 120, 144, 168, 192};
  struct Case {
    int Dpi;
    int Drawn;
  };
  for (const Case c :
       {Case{96, 96}, Case{120, 120}, Case{144, 144}, Case{168, 168}, Case{192, 192}, Case{72, 96},
        Case{97, 120}, Case{132, 144}, Case{169, 192}, Case{240, 192}}) {
    EXPECT_EQ(ChooseDrawnDpi(kDrawn, c.Dpi), c.Drawn) << c.Dpi;
  }
  EXPECT_EQ(ChooseDrawnDpi(std::array<int, 1>{96}, 192), 96);
}

TEST(PictureScale, SizeIsTheDesignSizeTimesDpiOver96RoundedHalfUp) {
  struct Case {
    int Design;
    int Dpi;
    int Scaled;
  };
  for (const Case c : {Case{64, 96, 64}, Case{25, 96, 25}, Case{64, 120, 80}, Case{25, 120, 31},
                       Case{25, 144, 38}, Case{25, 168, 44}, Case{25, 192, 50}, Case{152, 168, 266},
                       Case{320, 132, 440}, Case{240, 132, 330}, Case{1, 24, 1}}) {
    EXPECT_EQ(ScaledPictureSize(c.Design, c.Dpi), c.Scaled) << c.Design << " at " << c.Dpi;
  }
}

// A 24-bit picture with padded rows, one grey level a pixel.
struct Grey {
  int Width;
  int Height;
  int Stride;
  std::vector<std::uint8_t> Bytes;

  Grey(int width, int height)
      : Width(width),
        Height(height),
        Stride((width * 3 + 3) & ~3),
        Bytes(static_cast<std::size_t>(Stride) * static_cast<std::size_t>(height), 0xEE) {}
  [[nodiscard]] std::size_t Offset(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(Stride) +
           static_cast<std::size_t>(x) * 3;
  }
  void Set(int x, int y, int level) {
    for (std::size_t c = 0; c < 3; ++c) {
      Bytes[Offset(x, y) + c] = static_cast<std::uint8_t>(level);
    }
  }
  [[nodiscard]] int At(int x, int y) const { return Bytes[Offset(x, y)]; }
  PixelRows Rows() { return {Bytes.data(), Width, Height, Stride}; }
};

TEST(PictureScale, SameSizeCopiesEveryPixelUnchanged) {
  Grey source(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      source.Set(x, y, (x * 53 + y * 91) % 256);
    }
  }
  Grey target(5, 3);
  ResampleSmooth(source.Rows(), target.Rows());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(target.At(x, y), source.At(x, y)) << x << "," << y;
    }
  }
}

// Nearest-neighbour would give only black and white; a smooth resampler
// blends at the edge, keeps flat areas exact and leaves the row padding alone.
TEST(PictureScale, AnEdgeBlendsWhenEnlargedOrShrunkAndFlatAreasStayExact) {
  for (const int targetWidth : {11, 6}) {
    SCOPED_TRACE(targetWidth);
    Grey source(8, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 8; ++x) {
        source.Set(x, y, x < 4 ? 0 : 255);
      }
    }
    Grey target(targetWidth, 3);
    const std::uint8_t padding = target.Bytes[static_cast<std::size_t>(target.Stride - 1)];
    ResampleSmooth(source.Rows(), target.Rows());
    int blends = 0;
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(target.At(0, y), 0);
      EXPECT_EQ(target.At(targetWidth - 1, y), 255);
      for (int x = 1; x < targetWidth; ++x) {
        EXPECT_GE(target.At(x, y), target.At(x - 1, y)) << "monotonic across the edge";
      }
      for (int x = 0; x < targetWidth; ++x) {
        blends += target.At(x, y) != 0 && target.At(x, y) != 255 ? 1 : 0;
      }
    }
    EXPECT_GE(blends, 3) << "at least one blended pixel a row";
    if (target.Stride > targetWidth * 3) {
      EXPECT_EQ(target.Bytes[static_cast<std::size_t>(target.Stride - 1)], padding);
    }
  }
}

TEST(PictureScale, HalvingAFineCheckerGivesItsMeanGrey) {
  Grey source(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      source.Set(x, y, (x + y) % 2 == 0 ? 0 : 200);
    }
  }
  Grey target(4, 4);
  ResampleSmooth(source.Rows(), target.Rows());
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // At the border the filter loses its outer taps, and with them a little balance.
      const bool inside = x > 0 && x < 3 && y > 0 && y < 3;
      EXPECT_NEAR(target.At(x, y), 100, inside ? 1 : 3) << x << "," << y;
    }
  }
}

}  // namespace
