// The six committed button skins, read as files: format, rings,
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

// A band of one ring along part of a side that grades from its first
// colour to its last, each channel moving one way and in steps no larger
// than an even spread would need twice: no banding, no turn.
struct GradedRun {
  const char* Picture;
  Side Edge;
  int Ring;
  int From;
  int To;
};

void ExpectSmoothRun(const Skin& skin, const GradedRun& run) {
  SCOPED_TRACE(std::string(run.Picture) + " side " + std::to_string(static_cast<int>(run.Edge)) +
               " ring " + std::to_string(run.Ring));
  const Rgb first = RingPixel(skin, run.Edge, run.Ring, run.From);
  const Rgb last = RingPixel(skin, run.Edge, run.Ring, run.To);
  EXPECT_NE(first, last) << "a gradient";
  for (int along = run.From + 1; along <= run.To; ++along) {
    const Rgb before = RingPixel(skin, run.Edge, run.Ring, along - 1);
    const Rgb here = RingPixel(skin, run.Edge, run.Ring, along);
    for (int i = 0; i < 3; ++i) {
      const int total = last.Channel(i) - first.Channel(i);
      const int step = here.Channel(i) - before.Channel(i);
      EXPECT_GE(step * (total < 0 ? -1 : 1), 0) << "turns back at " << along;
      EXPECT_LE(std::abs(step), 2 * std::abs(total) / (run.To - run.From) + 1)
          << "jumps at " << along;
    }
  }
}

TEST(SkinPictures, GradedBandsGradeSmoothly) {
  std::vector<GradedRun> bands = {
      {"Normal", Side::Left, 2, 4, 20},     {"Normal", Side::Left, 3, 4, 20},
      {"Normal", Side::Right, 3, 4, 20},    {"Normal", Side::Right, 2, 4, 20},
      {"HighLight", Side::Left, 2, 4, 20},  {"HighLight", Side::Left, 3, 4, 20},
      {"HighLight", Side::Right, 2, 4, 20}, {"HighLight", Side::Right, 3, 4, 20},
      {"Pressed", Side::Bottom, 1, 5, 58},
  };
  // The bottom halo, light from end to end.
  for (const char* name : kRoundedNames) {
    bands.push_back({name, Side::Bottom, 0, 4, 59});
  }
  for (const GradedRun& band : bands) {
    ExpectSmoothRun(LoadSkin(band.Picture), band);
  }
}

TEST(SkinPictures, SelectedBandsDarkenWithOneStepBackAThirdOfTheWayDown) {
  for (const auto side : {Side::Left, Side::Right}) {
    for (int ring = 2; ring <= 3; ++ring) {
      SCOPED_TRACE("side " + std::to_string(static_cast<int>(side)) + " ring " +
                   std::to_string(ring));
      const Skin& selected = LoadSkin("Selected");
      EXPECT_LT(RingPixel(selected, side, ring, 20).Sum(),
                RingPixel(selected, side, ring, 4).Sum());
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

TEST(SkinPictures, InsidesAreFlatAcrossAndGreyDownwards) {
  for (const char* name : kSkinNames) {
    SCOPED_TRACE(name);
    const Skin& skin = LoadSkin(name);
    // Normal, Pressed and Disable: one colour; the glowing ones: a grey ramp.
    const std::string picture(name);
    const bool flat = picture == "Normal" || picture == "Pressed" || picture == "Disable";
    for (int y = 4; y <= 20; ++y) {
      for (int x = 4; x <= 59; ++x) {
        ASSERT_EQ(skin.At(x, y), skin.At(4, flat ? 4 : y)) << "x " << x << " y " << y;
      }
      if (y > 4) {
        EXPECT_LE(skin.At(4, y).Sum(), skin.At(4, y - 1).Sum()) << "greys downwards at " << y;
      }
    }
    if (!flat) {
      EXPECT_LT(skin.At(4, 20).Sum(), skin.At(4, 4).Sum());
    }
  }
}

TEST(SkinPictures, RoundedCornersBendTheOutlineWithTheirOwnSidesColours) {
  for (const char* name : kRoundedNames) {
    const Skin& skin = LoadSkin(name);
    for (const Corner corner : kCorners) {
      SCOPED_TRACE(std::string(name) + " " + corner.Name);
      const Side horizontal = corner.Top ? Side::Top : Side::Bottom;
      const Side vertical = corner.Left ? Side::Left : Side::Right;
      const Rgb ownHorizontalHalo = RingPixel(skin, horizontal, 0, corner.Left ? 4 : 59);
      const Rgb ownVerticalHalo = RingPixel(skin, vertical, 0, corner.Top ? 4 : 20);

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
    EXPECT_EQ(CornerCell(pressed, corner, 2, 2, 1), normal.At(2, 2)) << corner.Name;
  }
}

TEST(SkinPictures, DisableHasAPaleRoundedOutlineAndNoDarkPixel) {
  const Skin& disable = LoadSkin("Disable");
  const Rgb outline = RingPixel(disable, Side::Top, 1, 32);
  for (const Corner corner : kCorners) {
    SCOPED_TRACE(corner.Name);
    EXPECT_EQ(CornerCell(disable, corner, 1, 1), kBeige) << "rounded off";
    for (const auto& [row, column] : {std::pair{1, 2}, {2, 1}, {1, 3}, {3, 1}, {2, 2}}) {
      EXPECT_TRUE(Between(CornerCell(disable, corner, row, column), outline, kBeige))
          << "cell " << row << "," << column;
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb c = disable.At(x, y);
      ASSERT_GE(std::min({c.R, c.G, c.B}), 0xBA) << "x " << x << " y " << y;
    }
  }
}

// The six at every display scale: the rings keep their order and colours on
// every side, each ring as wide as the scale makes it (the outline at least a
// pixel, unbroken between the corners), and the corners stay rounded.
struct Scale {
  int Percent;
  int Width;
  int Height;
  int Halo;     // pixels of ring 0 (Pressed and Disable: the beige)
  int Outline;  // pixels of the navy (Disable: the pale) outline
  int Frame;    // pixels of all four rings
};

constexpr std::array<Scale, 5> kScales = {{
    {100, 64, 25, 1, 1, 4},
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
  [[nodiscard]] static bool Across(Side side) { return side == Side::Top || side == Side::Bottom; }
  // Pixel `depth` in from `side` at `along` (the column on the top and
  // bottom, the row on the left and right); by default the side's middle.
  [[nodiscard]] Rgb FromSide(Side side, int depth, int along = -1) const {
    if (along < 0) {
      along = Across(side) ? Width / 2 : Height / 2;
    }
    switch (side) {
      case Side::Top:
        return At(along, depth);
      case Side::Bottom:
        return At(along, Height - 1 - depth);
      case Side::Left:
        return At(depth, along);
      case Side::Right:
        return At(Width - 1 - depth, along);
    }
    return {};
  }
};

TEST(SkinPictures, EveryScaleIsDrawnAtItsSizeWithEveryRingOnEverySide) {
  for (const Scale& scale : kScales) {
    // The 96-DPI pictures carry no scale in their names.
    std::string suffix;
    if (scale.Percent != 100) {
      suffix.append("-").append(std::to_string(scale.Percent));
    }
    const auto load = [&](const char* name) { return AnySizeSkin(name + suffix); };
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
        // Straight between the corners (Pressed's a ring further in).
        const int first = scale.Frame + (pressed ? scale.Halo : 0);
        const int last = (AnySizeSkin::Across(side) ? scale.Width : scale.Height) - 1 - first;
        for (int along = first; along <= last; ++along) {
          for (int depth = outlineFrom; depth < outlineFrom + scale.Outline; ++depth) {
            ASSERT_EQ(skin.FromSide(side, depth, along), outline) << depth << " in at " << along;
          }
        }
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
