// The six committed button skins, read as files: format, ring colours,
// corners and insides.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Rgb {
  int R = 0;
  int G = 0;
  int B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
  [[nodiscard]] int Channel(int i) const { return i == 0 ? R : i == 1 ? G : B; }
  [[nodiscard]] int Sum() const { return R + G + B; }
};

void PrintTo(const Rgb& c, std::ostream* out) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", c.R, c.G, c.B);
  *out << text;
}

constexpr Rgb Hex(std::uint32_t v) {
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
          static_cast<int>(v & 0xFF)};
}

constexpr int kWidth = 64;
constexpr int kHeight = 25;
constexpr int kLastX = kWidth - 1;
constexpr int kLastY = kHeight - 1;
constexpr Rgb kOutline = Hex(0x003C74);
constexpr Rgb kBeige = Hex(0xECE9D8);

constexpr std::array<const char*, 6> kSkinNames = {"Normal",   "HighLight",       "Pressed",
                                                   "Selected", "HighLightSelect", "Disable"};
// The pictures that share Normal's halo, outline and corner shape.
constexpr std::array<const char*, 4> kRoundedNames = {"Normal", "HighLight", "Selected",
                                                      "HighLightSelect"};

std::vector<std::uint8_t> ReadSkinFile(const std::string& name) {
  const std::string path = std::string(TORVANE_SOURCE_DIR) + "/resources/skins/" + name + ".bmp";
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class Skin {
 public:
  explicit Skin(const std::string& name) : bytes_(ReadSkinFile(name)) {}

  [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  [[nodiscard]] bool Complete() const { return bytes_.size() == 4854; }

  [[nodiscard]] std::uint32_t U16(std::size_t at) const {
    return bytes_[at] | (static_cast<std::uint32_t>(bytes_[at + 1]) << 8);
  }
  [[nodiscard]] std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }

  // y counted from the top; the file stores the bottom row first.
  [[nodiscard]] Rgb At(int x, int y) const {
    const std::size_t at = 54 + static_cast<std::size_t>((kLastY - y) * kWidth * 3 + x * 3);
    return {bytes_[at + 2], bytes_[at + 1], bytes_[at]};
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Each file is read once for all the tests.
const Skin& LoadSkin(const std::string& name) {
  static std::map<std::string, Skin> skins;
  return skins.try_emplace(name, name).first->second;
}

enum class Side { Top, Bottom, Left, Right };

// Pixel `along` of ring `ring` of `side`: `along` is the column on the top and
// bottom, the row on the left and right.
Rgb RingPixel(const Skin& skin, Side side, int ring, int along) {
  switch (side) {
    case Side::Top:
      return skin.At(along, ring);
    case Side::Bottom:
      return skin.At(along, kLastY - ring);
    case Side::Left:
      return skin.At(ring, along);
    case Side::Right:
      return skin.At(kLastX - ring, along);
  }
  return {};
}

struct Corner {
  const char* Name;
  bool Left;
  bool Top;
};
constexpr std::array<Corner, 4> kCorners = {
    Corner{"top-left", true, true}, Corner{"top-right", false, true},
    Corner{"bottom-left", true, false}, Corner{"bottom-right", false, false}};

// Cell (row, column) of a corner counted from its own edges, `inset` rings in.
Rgb CornerCell(const Skin& skin, Corner corner, int row, int column, int inset = 0) {
  return skin.At(corner.Left ? inset + column : kLastX - inset - column,
                 corner.Top ? inset + row : kLastY - inset - row);
}

bool Between(const Rgb& c, const Rgb& a, const Rgb& b) {
  for (int i = 0; i < 3; ++i) {
    if (c.Channel(i) < std::min(a.Channel(i), b.Channel(i)) ||
        c.Channel(i) > std::max(a.Channel(i), b.Channel(i))) {
      return false;
    }
  }
  return true;
}

int Distance(const Rgb& a, const Rgb& b) {
  return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
}

struct HeaderField {
  const char* Name;
  std::size_t Offset;
  int Size;
  std::uint32_t Expected;
};

constexpr std::array<HeaderField, 14> kHeaderFields = {{
    {"file size", 2, 4, 4854},
    {"reserved", 6, 4, 0},
    {"pixel offset", 10, 4, 54},
    {"BITMAPINFOHEADER size", 14, 4, 40},
    {"width", 18, 4, 64},
    {"height, positive for bottom-up rows", 22, 4, 25},
    {"planes", 26, 2, 1},
    {"bits per pixel", 28, 2, 24},
    {"compression, BI_RGB", 30, 4, 0},
    {"image size", 34, 4, 4800},
    {"horizontal resolution", 38, 4, 0},
    {"vertical resolution", 42, 4, 0},
    {"colours used", 46, 4, 0},
    {"important colours", 50, 4, 0},
}};

TEST(SkinPictures, AreBottomUp24BitBitmapsOf64By25WithoutColourTable) {
  for (const char* name : kSkinNames) {
    SCOPED_TRACE(name);
    const Skin& skin = LoadSkin(name);
    ASSERT_TRUE(skin.Complete()) << "size " << skin.Bytes().size();
    EXPECT_EQ(skin.Bytes()[0], 'B');
    EXPECT_EQ(skin.Bytes()[1], 'M');
    for (const HeaderField& field : kHeaderFields) {
      EXPECT_EQ(field.Size == 2 ? skin.U16(field.Offset) : skin.U32(field.Offset), field.Expected)
          << field.Name;
    }
  }
}

TEST(SkinPictures, HighLightSelectIsHighLightByteForByte) {
  const Skin& highLight = LoadSkin("HighLight");
  const Skin& highLightSelect = LoadSkin("HighLightSelect");
  ASSERT_TRUE(highLight.Complete());
  EXPECT_EQ(highLight.Bytes(), highLightSelect.Bytes());
}

TEST(SkinPictures, NormalTopLeftCornerIsTheDesignedTable) {
  constexpr std::array<std::array<std::uint32_t, 4>, 4> kTable = {{
      {0xE9E7D5, 0xE4DFCE, 0xE1DDCA, 0xE0DCC9},
      {0xE4DFCE, 0xE6E1D0, 0x7A95A8, 0x255783},
      {0xE2DECB, 0x7A95A8, 0x557DA2, 0xC0CFDD},
      {0xE2DECB, 0x255783, 0xBFCEDC, 0xFEFEFE},
  }};
  const Skin& normal = LoadSkin("Normal");
  ASSERT_TRUE(normal.Complete());
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(normal.At(x, y), Hex(kTable[y][x])) << "x " << x << " y " << y;
    }
  }
}

// A run of one ring along part of a side, all in one colour.
struct FlatRun {
  const char* Picture;
  Side Edge;
  int Ring;
  int From;
  int To;
  std::uint32_t Colour;
};

TEST(SkinPictures, FlatRingRunsHaveTheirDesignedColours) {
  std::vector<FlatRun> runs;
  for (const char* name : kRoundedNames) {
    runs.insert(runs.end(), {
                                {name, Side::Top, 0, 4, 31, 0xE0DCC9},
                                {name, Side::Top, 0, 32, 56, 0xDCD6C2},
                                {name, Side::Top, 0, 57, 59, 0xE0DCC9},
                                {name, Side::Left, 0, 4, 20, 0xE2DECB},
                                {name, Side::Right, 0, 4, 20, 0xF0EEE0},
                                {name, Side::Top, 1, 4, 59, 0x003C74},
                                {name, Side::Bottom, 1, 4, 59, 0x003C74},
                                {name, Side::Left, 1, 4, 20, 0x003C74},
                                {name, Side::Right, 1, 4, 20, 0x003C74},
                            });
  }
  for (const char* name : {"HighLight", "HighLightSelect"}) {
    runs.insert(runs.end(), {
                                {name, Side::Top, 2, 4, 59, 0xFFF0CF},
                                {name, Side::Top, 3, 4, 59, 0xFDD889},
                                {name, Side::Bottom, 3, 4, 59, 0xF8B330},
                                {name, Side::Bottom, 2, 4, 59, 0xE59700},
                            });
  }
  runs.insert(runs.end(), {
                              {"Normal", Side::Top, 2, 4, 59, 0xF3F3EE},
                              {"Normal", Side::Top, 3, 4, 59, 0xF3F3EE},
                              {"Normal", Side::Bottom, 3, 4, 59, 0xE1DED5},
                              {"Normal", Side::Bottom, 2, 4, 59, 0xD6D0C5},
                              {"Selected", Side::Top, 2, 4, 59, 0xCEE7FF},
                              {"Selected", Side::Top, 3, 4, 58, 0xCEE7FF},
                              {"Selected", Side::Top, 3, 59, 59, 0xB1CCF2},
                              {"Selected", Side::Bottom, 3, 4, 59, 0x6982EE},
                              {"Selected", Side::Bottom, 2, 4, 59, 0x6982EE},
                              // Pressed: beige, then the halo, the outline and the shadow.
                              {"Pressed", Side::Top, 0, 0, 63, 0xECE9D8},
                              {"Pressed", Side::Bottom, 0, 0, 63, 0xECE9D8},
                              {"Pressed", Side::Left, 0, 0, 24, 0xECE9D8},
                              {"Pressed", Side::Right, 0, 0, 24, 0xECE9D8},
                              {"Pressed", Side::Top, 1, 5, 31, 0xE0DCC9},
                              {"Pressed", Side::Top, 1, 32, 56, 0xDCD6C2},
                              {"Pressed", Side::Left, 1, 5, 19, 0xE2DECB},
                              {"Pressed", Side::Right, 1, 5, 19, 0xF0EEE0},
                              {"Pressed", Side::Top, 2, 5, 58, 0x003C74},
                              {"Pressed", Side::Bottom, 2, 5, 58, 0x003C74},
                              {"Pressed", Side::Left, 2, 5, 19, 0x003C74},
                              {"Pressed", Side::Right, 2, 5, 19, 0x003C74},
                              {"Pressed", Side::Top, 3, 4, 4, 0x9DA8AC},
                              {"Pressed", Side::Top, 3, 5, 5, 0xB1B7B7},
                              {"Pressed", Side::Top, 3, 6, 57, 0xD1CCC1},
                              {"Pressed", Side::Top, 3, 58, 58, 0xB1B7B7},
                              {"Pressed", Side::Top, 3, 59, 59, 0x9DA8AC},
                              {"Pressed", Side::Left, 3, 6, 18, 0xD8D5CB},
                              {"Pressed", Side::Right, 3, 6, 18, 0xE4E3DC},
                              {"Pressed", Side::Bottom, 3, 6, 57, 0xF2F1EE},
                              // Disable: beige, the pale outline, then flat.
                              {"Disable", Side::Top, 0, 0, 63, 0xECE9D8},
                              {"Disable", Side::Bottom, 0, 0, 63, 0xECE9D8},
                              {"Disable", Side::Left, 0, 0, 24, 0xECE9D8},
                              {"Disable", Side::Right, 0, 0, 24, 0xECE9D8},
                              {"Disable", Side::Top, 1, 4, 59, 0xC9C7BA},
                              {"Disable", Side::Bottom, 1, 4, 59, 0xC9C7BA},
                              {"Disable", Side::Left, 1, 4, 20, 0xC9C7BA},
                              {"Disable", Side::Right, 1, 4, 20, 0xC9C7BA},
                          });
  for (const auto side : {Side::Top, Side::Bottom, Side::Left, Side::Right}) {
    const int last = side == Side::Top || side == Side::Bottom ? 59 : 20;
    runs.push_back({"Disable", side, 2, 4, last, 0xF5F4EA});
    runs.push_back({"Disable", side, 3, 4, last, 0xF5F4EA});
  }
  for (const FlatRun& run : runs) {
    const Skin& skin = LoadSkin(run.Picture);
    ASSERT_TRUE(skin.Complete()) << run.Picture;
    for (int along = run.From; along <= run.To; ++along) {
      EXPECT_EQ(RingPixel(skin, run.Edge, run.Ring, along), Hex(run.Colour))
          << run.Picture << " side " << static_cast<int>(run.Edge) << " ring " << run.Ring << " at "
          << along;
    }
  }
}

// A band down a side (rows 4 to 20) from one colour to another, each channel
// moving one way and in steps no larger than an even spread would need twice.
struct GradedRun {
  const char* Picture;
  Side Edge;
  int Ring;
  std::uint32_t First;
  std::uint32_t Last;
};

void ExpectSmoothRun(const Skin& skin, const GradedRun& run, int from, int to) {
  SCOPED_TRACE(std::string(run.Picture) + " side " + std::to_string(static_cast<int>(run.Edge)) +
               " ring " + std::to_string(run.Ring));
  const Rgb first = Hex(run.First);
  const Rgb last = Hex(run.Last);
  EXPECT_EQ(RingPixel(skin, run.Edge, run.Ring, from), first);
  EXPECT_EQ(RingPixel(skin, run.Edge, run.Ring, to), last);
  for (int along = from + 1; along <= to; ++along) {
    const Rgb before = RingPixel(skin, run.Edge, run.Ring, along - 1);
    const Rgb here = RingPixel(skin, run.Edge, run.Ring, along);
    for (int i = 0; i < 3; ++i) {
      const int total = last.Channel(i) - first.Channel(i);
      const int step = here.Channel(i) - before.Channel(i);
      EXPECT_GE(step * (total < 0 ? -1 : 1), 0) << "turns back at " << along;
      EXPECT_LE(std::abs(step), 2 * std::abs(total) / (to - from) + 1) << "jumps at " << along;
    }
  }
}

TEST(SkinPictures, SideBandsGradeSmoothlyBetweenTheirDesignedEnds) {
  const std::vector<GradedRun> bands = {
      {"Normal", Side::Left, 2, 0xFDFDFC, 0xECEBE6},
      {"Normal", Side::Left, 3, 0xFDFDFC, 0xECEBE6},
      {"Normal", Side::Right, 3, 0xFBFBFA, 0xE4E2DA},
      {"Normal", Side::Right, 2, 0xF6F4F2, 0xE0DDD4},
      {"HighLight", Side::Left, 2, 0xFEDF9A, 0xF9B435},
      {"HighLight", Side::Left, 3, 0xFCD279, 0xF8B535},
      {"HighLight", Side::Right, 2, 0xFEDF9A, 0xF9B435},
      {"HighLight", Side::Right, 3, 0xFCD279, 0xF8B535},
  };
  for (const GradedRun& band : bands) {
    ExpectSmoothRun(LoadSkin(band.Picture), band, 4, 20);
  }
}

TEST(SkinPictures, BottomHaloIsALightF8F7F0BetweenItsEnds) {
  for (const char* name : kRoundedNames) {
    SCOPED_TRACE(name);
    const Skin& skin = LoadSkin(name);
    EXPECT_EQ(RingPixel(skin, Side::Bottom, 0, 32), Hex(0xF8F7F0));
    ExpectSmoothRun(skin, {name, Side::Bottom, 0, 0xF7F6EF, 0xF8F7F0}, 4, 32);
    ExpectSmoothRun(skin, {name, Side::Bottom, 0, 0xF8F7F0, 0xFAFAF6}, 32, 59);
  }
  const Skin& pressed = LoadSkin("Pressed");
  for (int column = 5; column <= 58; ++column) {
    EXPECT_TRUE(Between(RingPixel(pressed, Side::Bottom, 1, column), Hex(0xF7F6EF), Hex(0xFAFAF6)))
        << "Pressed halo at " << column;
  }
}

TEST(SkinPictures, SelectedBandsDarkenToBlueWithOneStepBackAThirdOfTheWayDown) {
  for (const auto& [side, top] : {std::pair{Side::Left, 0xB7D0F4U}, {Side::Right, 0xB1CCF2U}}) {
    for (int ring = 2; ring <= 3; ++ring) {
      SCOPED_TRACE("side " + std::to_string(static_cast<int>(side)) + " ring " +
                   std::to_string(ring));
      const Skin& selected = LoadSkin("Selected");
      EXPECT_EQ(RingPixel(selected, side, ring, 4), Hex(top));
      EXPECT_EQ(RingPixel(selected, side, ring, 20), Hex(0x8BADE4));
      std::vector<int> lighterRows;
      for (int row = 5; row <= 20; ++row) {
        if (RingPixel(selected, side, ring, row).Sum() >
            RingPixel(selected, side, ring, row - 1).Sum()) {
          lighterRows.push_back(row);
        }
      }
      ASSERT_EQ(lighterRows.size(), 1U);
      EXPECT_GE(lighterRows[0], 8);
      EXPECT_LE(lighterRows[0], 11);
    }
  }
}

TEST(SkinPictures, PressedShadowDarkensAtTheEndsOfEverySide) {
  const Skin& pressed = LoadSkin("Pressed");
  for (const auto side : {Side::Left, Side::Right, Side::Bottom}) {
    const bool across = side == Side::Bottom;
    const int first = 4;
    const int last = across ? 59 : 20;
    const int middle = (first + last) / 2;
    const Rgb centre = RingPixel(pressed, side, 3, middle);
    for (const int end : {first, last}) {
      EXPECT_LT(RingPixel(pressed, side, 3, end).Sum(), centre.Sum())
          << "side " << static_cast<int>(side) << " at " << end;
    }
  }
}

TEST(SkinPictures, InsidesHaveTheirDesignedColours) {
  const auto expectFlatInside = [](const char* name, std::uint32_t colour) {
    const Skin& skin = LoadSkin(name);
    for (int y = 4; y <= 20; ++y) {
      for (int x = 4; x <= 59; ++x) {
        ASSERT_EQ(skin.At(x, y), Hex(colour)) << name << " x " << x << " y " << y;
      }
    }
  };
  expectFlatInside("Normal", 0xF3F3EE);
  expectFlatInside("Pressed", 0xE2E1D9);
  expectFlatInside("Disable", 0xF5F4EA);
  for (const char* name : {"HighLight", "Selected", "HighLightSelect"}) {
    SCOPED_TRACE(name);
    const Skin& skin = LoadSkin(name);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(skin.At(30, 4).Channel(i), 0xFA) << "near-white at the top";
    }
    EXPECT_EQ(skin.At(30, 20), Hex(0xECEBE6));
    for (int y = 4; y <= 20; ++y) {
      for (int x = 4; x <= 59; ++x) {
        ASSERT_EQ(skin.At(x, y), skin.At(4, y)) << "rows are flat: x " << x << " y " << y;
      }
      if (y > 4) {
        EXPECT_LE(skin.At(4, y).Sum(), skin.At(4, y - 1).Sum()) << "greys downwards at " << y;
      }
    }
  }
}

TEST(SkinPictures, RoundedCornersMirrorTheTableWithTheirOwnSidesColours) {
  for (const char* name : kRoundedNames) {
    const Skin& skin = LoadSkin(name);
    const bool glow = std::string(name) != "Normal";
    for (const Corner corner : kCorners) {
      SCOPED_TRACE(std::string(name) + " " + corner.Name);
      const Side horizontal = corner.Top ? Side::Top : Side::Bottom;
      const Side vertical = corner.Left ? Side::Left : Side::Right;
      const Rgb ownHorizontalHalo = RingPixel(skin, horizontal, 0, corner.Left ? 4 : 59);
      const Rgb ownVerticalHalo = RingPixel(skin, vertical, 0, corner.Top ? 4 : 20);

      EXPECT_EQ(CornerCell(skin, corner, 2, 2), glow ? Hex(0x8D9EA1) : Hex(0x557DA2));
      EXPECT_EQ(CornerCell(skin, corner, 0, 3), ownHorizontalHalo);
      EXPECT_EQ(CornerCell(skin, corner, 2, 0), ownVerticalHalo);
      EXPECT_EQ(CornerCell(skin, corner, 3, 0), ownVerticalHalo);
      // The outline bends through blends of itself and the halo outside it,
      // darker where it is nearer the straight outline.
      for (const auto& [row, column, halo] :
           {std::tuple{1, 2, ownHorizontalHalo}, std::tuple{1, 3, ownHorizontalHalo},
            std::tuple{2, 1, ownVerticalHalo}, std::tuple{3, 1, ownVerticalHalo}}) {
        EXPECT_TRUE(Between(CornerCell(skin, corner, row, column), kOutline, halo))
            << "cell " << row << "," << column;
      }
      EXPECT_LT(Distance(CornerCell(skin, corner, 1, 3), kOutline),
                Distance(CornerCell(skin, corner, 1, 2), kOutline));
      EXPECT_LT(Distance(CornerCell(skin, corner, 3, 1), kOutline),
                Distance(CornerCell(skin, corner, 2, 1), kOutline));
      // Outside the bend: halo tones, which round the corner off.
      for (const auto& [row, column] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
        EXPECT_LE(Distance(CornerCell(skin, corner, row, column), ownHorizontalHalo), 3 * 0x18)
            << "cell " << row << "," << column;
      }
    }
    // Where two corners share a side's colours, they are exact mirror images.
    for (const auto& [row, column] : {std::pair{0, 2}, {0, 3}, {1, 2}, {1, 3}}) {
      EXPECT_EQ(CornerCell(skin, kCorners[1], row, column),
                CornerCell(skin, kCorners[0], row, column))
          << name << " top corners, cell " << row << "," << column;
    }
    for (const auto& [row, column] : {std::pair{2, 0}, {3, 0}, {2, 1}, {3, 1}}) {
      EXPECT_EQ(CornerCell(skin, kCorners[2], row, column),
                CornerCell(skin, kCorners[0], row, column))
          << name << " left corners, cell " << row << "," << column;
    }
  }
}

TEST(SkinPictures, PressedIsTheNormalShapeOnePixelFurtherIn) {
  const Skin& normal = LoadSkin("Normal");
  const Skin& pressed = LoadSkin("Pressed");
  // The shape's highlight cells give way to the shadow and the inside.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (row + column >= 5) {
        continue;
      }
      EXPECT_EQ(CornerCell(pressed, kCorners[0], row, column, 1), normal.At(column, row))
          << "cell " << row << "," << column;
    }
  }
  for (const Corner corner : kCorners) {
    EXPECT_EQ(CornerCell(pressed, corner, 2, 2, 1), Hex(0x557DA2)) << corner.Name;
  }
}

TEST(SkinPictures, DisableHasAPaleRoundedOutlineAndNoDarkPixel) {
  const Skin& disable = LoadSkin("Disable");
  for (const Corner corner : kCorners) {
    SCOPED_TRACE(corner.Name);
    EXPECT_EQ(CornerCell(disable, corner, 1, 1), kBeige);
    EXPECT_EQ(CornerCell(disable, corner, 1, 2), Hex(0xD8D5C7));
    EXPECT_EQ(CornerCell(disable, corner, 2, 1), Hex(0xD8D5C7));
    EXPECT_EQ(CornerCell(disable, corner, 1, 3), Hex(0xCBC9BC));
    EXPECT_EQ(CornerCell(disable, corner, 3, 1), Hex(0xCBC9BC));
    EXPECT_EQ(CornerCell(disable, corner, 2, 2), Hex(0xD5D2C4));
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb c = disable.At(x, y);
      ASSERT_GE(std::min({c.R, c.G, c.B}), 0xBA) << "x " << x << " y " << y;
    }
  }
}

// The six drawn again for each larger display scale: the rings keep their
// order and colours on every side, each ring as wide as the scale makes it
// (the outline at least a pixel), and the corners stay rounded.
struct LargerScale {
  int Percent;
  int Width;
  int Height;
  int Halo;     // pixels of ring 0 (Pressed and Disable: the beige)
  int Outline;  // pixels of the navy (Disable: the pale) outline
  int Frame;    // pixels of all four rings
};

constexpr std::array<LargerScale, 4> kLargerScales = {{
    {125, 80, 31, 1, 1, 5},
    {150, 96, 38, 1, 2, 6},
    {175, 112, 44, 2, 2, 7},
    {200, 128, 50, 2, 2, 8},
}};

// A 24-bit bottom-up bitmap file of any size.
struct AnySizeSkin {
  std::vector<std::uint8_t> Bytes;
  int Width = 0;
  int Height = 0;

  explicit AnySizeSkin(const std::string& name) : Bytes(ReadSkinFile(name)) {
    if (Bytes.size() >= 54) {
      Width = static_cast<int>(Field(18));
      Height = static_cast<int>(Field(22));
    }
  }
  [[nodiscard]] std::uint32_t Field(std::size_t at) const {
    return Bytes[at] | Bytes[at + 1] << 8 | Bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(Bytes[at + 3]) << 24;
  }
  [[nodiscard]] int RowBytes() const { return (Width * 3 + 3) & ~3; }
  [[nodiscard]] Rgb At(int x, int y) const {
    const std::size_t at =
        54 + static_cast<std::size_t>(Height - 1 - y) * static_cast<std::size_t>(RowBytes()) +
        static_cast<std::size_t>(x) * 3;
    return {Bytes[at + 2], Bytes[at + 1], Bytes[at]};
  }
  // Pixel `depth` in from the middle of `side`.
  [[nodiscard]] Rgb FromSide(Side side, int depth) const {
    switch (side) {
      case Side::Top:
        return At(Width / 2, depth);
      case Side::Bottom:
        return At(Width / 2, Height - 1 - depth);
      case Side::Left:
        return At(depth, Height / 2);
      case Side::Right:
        return At(Width - 1 - depth, Height / 2);
    }
    return {};
  }
};

TEST(SkinPictures, LargerScalesAreDrawnAtTheirSizeWithEveryRingOnEverySide) {
  for (const LargerScale& scale : kLargerScales) {
    const auto load = [&](const char* name) {
      return AnySizeSkin(std::string(name) + "-" + std::to_string(scale.Percent));
    };
    for (const char* name : kSkinNames) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(scale.Percent));
      const AnySizeSkin skin = load(name);
      ASSERT_GE(skin.Bytes.size(), 54U);
      EXPECT_EQ(skin.Width, scale.Width);
      EXPECT_EQ(skin.Height, scale.Height);
      EXPECT_EQ(skin.Field(10), 54U) << "pixel offset";
      EXPECT_EQ(skin.Field(28) & 0xFFFFU, 24U) << "bits per pixel";
      ASSERT_EQ(skin.Bytes.size(), 54 + static_cast<std::size_t>(skin.RowBytes() * skin.Height));

      const std::string picture(name);
      const bool pressed = picture == "Pressed";
      const bool disable = picture == "Disable";
      // Pressed: the whole shape one ring further in.
      const int outlineFrom = pressed ? 2 * scale.Halo : scale.Halo;
      const Rgb outline = disable ? Hex(0xC9C7BA) : kOutline;
      for (const auto side : {Side::Top, Side::Bottom, Side::Left, Side::Right}) {
        SCOPED_TRACE("side " + std::to_string(static_cast<int>(side)));
        for (int depth = 0; depth < outlineFrom + scale.Outline; ++depth) {
          const Rgb pixel = skin.FromSide(side, depth);
          if (depth >= outlineFrom) {
            EXPECT_EQ(pixel, outline) << "outline at " << depth;
          } else if (pressed || disable) {
            EXPECT_EQ(pixel, depth < scale.Halo
                                 ? kBeige
                                 : RingPixel(LoadSkin(name), side, 1,
                                             side == Side::Top || side == Side::Bottom ? 32 : 12))
                << "outside the outline at " << depth;
          } else {
            EXPECT_NE(pixel, kOutline) << "halo at " << depth;
          }
        }
        EXPECT_NE(skin.FromSide(side, outlineFrom + scale.Outline), outline) << "the outline ends";
      }
      // Rounded: where the straight outlines would meet, the corner lies outside them.
      for (const auto& [x, y] : {std::pair{outlineFrom, outlineFrom},
                                 {scale.Width - 1 - outlineFrom, outlineFrom},
                                 {outlineFrom, scale.Height - 1 - outlineFrom},
                                 {scale.Width - 1 - outlineFrom, scale.Height - 1 - outlineFrom}}) {
        EXPECT_GT(Distance(skin.At(x, y), outline), 3 * 0x20) << "corner at " << x << "," << y;
      }
      // The inside, past the frame, is the 96-DPI picture's inside at that height.
      const Skin& small = LoadSkin(name);
      EXPECT_EQ(skin.At(skin.Width / 2, scale.Frame), small.At(32, 4));
      EXPECT_EQ(skin.At(skin.Width / 2, skin.Height - 1 - scale.Frame), small.At(32, 20));
    }
    EXPECT_EQ(load("HighLight").Bytes, load("HighLightSelect").Bytes);
  }
}

}  // namespace
