#include "settings/dialog_logic.h"

#include <gtest/gtest.h>

#include <limits>

namespace torvane {
namespace {

TEST(DialogLogic, PlacementCentresAcrossAndAThirdDown) {
  struct Case {
    double screenW, screenH, formW, formH;
    std::int32_t left, top;
  };
  for (const Case c : {
           Case{15360, 11520, 5640, 5760, 4860, 1920},      // 1024 x 768
           Case{12000, 9000, 5640, 5760, 3180, 1080},       // 800 x 600
           Case{4800, 3600, 5640, 5760, -420, -720},        // a screen smaller than the dialog
           Case{15360, 11520, 5638.5, 5757.5, 4861, 1920},  // 9721.5 rounds to 9722 before halving
           Case{15360, 11520, 5637.5, 5762.5, 4861, 1919},  // 9722.5 rounds to 9722; -2.5 to -2
       }) {
    const DialogPosition p = DialogPlacement(c.screenW, c.screenH, c.formW, c.formH);
    ASSERT_TRUE(p.Left && p.Top) << c.formW;
    EXPECT_EQ(*p.Left, c.left) << c.formW;
    EXPECT_EQ(*p.Top, c.top) << c.formH;
  }
}

TEST(DialogLogic, PlacementThatDoesNotFitLeavesThatCoordinateAlone) {
  const DialogPosition p = DialogPlacement(1e12, 11520, 5640, 5760);
  EXPECT_FALSE(p.Left);
  ASSERT_TRUE(p.Top);
  EXPECT_EQ(*p.Top, 1920);
}

TEST(DialogLogic, GradientIsDarkAtTopAndBottomAndLightAtHalfHeight) {
  for (const double height : {2.0, 351.0, 352.0, 358.0, 359.0, 768.0}) {
    const auto rows = BackgroundGradient(height);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(height) + 1) << height;
    EXPECT_EQ(rows.front(), (GradientRow{0, 0, 0, 30})) << height;
    EXPECT_EQ(rows.back(), (GradientRow{static_cast<int>(height), 0, 0, 30})) << height;
    const GradientRow& middle = rows[static_cast<std::size_t>(height) / 2];
    EXPECT_EQ(middle, (GradientRow{static_cast<int>(height) / 2, 220, 220, 250})) << height;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Y, static_cast<int>(i));
      EXPECT_EQ(rows[i].Red, rows[i].Green);
      EXPECT_EQ(rows[i].Blue, rows[i].Red + 30);
    }
  }
}

TEST(DialogLogic, GradientRowsFollowTheSineOfTheDesignHeight) {
  // |sin(i / (352 / 3.142)) * 220|, rounded: 1.96 -> 2, 155.58 -> 156,
  // 171.32 -> 171, 219.99999 -> 220, 155.52 -> 156, 0.09 -> 0.
  const auto rows = BackgroundGradient(352.0);
  ASSERT_EQ(rows.size(), 353U);
  for (const auto& [row, shade] :
       {std::pair{1, 2}, {88, 156}, {100, 171}, {176, 220}, {264, 156}, {351, 2}, {352, 0}}) {
    EXPECT_EQ(rows[static_cast<std::size_t>(row)].Red, shade) << row;
  }
}

TEST(DialogLogic, GradientOfAZeroOrHugeHeight) {
  // Height 0: the one row divides 0 by 0 and keeps the start shade.
  const auto flat = BackgroundGradient(0.0);
  ASSERT_EQ(flat.size(), 1U);
  EXPECT_EQ(flat[0], (GradientRow{0, 0, 0, 30}));
  // A height beyond 16 bits draws nothing.
  EXPECT_TRUE(BackgroundGradient(40000.0).empty());
}

TEST(DialogLogic, SpinnerTakesTheNearestValueInRange) {
  for (const auto& [density, value] : {std::pair<std::int16_t, std::int16_t>{-32768, 1},
                                       {0, 1},
                                       {1, 1},
                                       {3, 3},
                                       {10, 10},
                                       {11, 10},
                                       {32767, 10}}) {
    EXPECT_EQ(SpinnerValueFor(density), value) << density;
  }
}

TEST(DialogLogic, SampleCentreRoundsHalfToEvenThenHalves) {
  EXPECT_EQ(SampleCentre(320.0), 160);
  EXPECT_EQ(SampleCentre(240.0), 120);
  EXPECT_EQ(SampleCentre(321.0), 160);
  EXPECT_EQ(SampleCentre(320.5), 160);  // 320
  EXPECT_EQ(SampleCentre(321.5), 161);  // 322
  EXPECT_FALSE(SampleCentre(1e12));
  EXPECT_FALSE(SampleCentre(std::numeric_limits<double>::quiet_NaN()));
}

TEST(DialogLogic, StoredValueComparesWithoutSurroundingBlanks) {
  struct Case {
    const char* written;
    const char* readBack;
    bool same;
  };
  for (const Case c : {Case{" 7", "7", true}, Case{" 7", " 7", true}, Case{" 10", "10 ", true},
                       Case{" 7", "3", false}, Case{" 7", "", false}, Case{" 1", "10", false},
                       Case{" 3", " 3 \t", true}}) {
    EXPECT_EQ(SameStoredValue(c.written, c.readBack), c.same) << c.written << "|" << c.readBack;
  }
}

}  // namespace
}  // namespace torvane
