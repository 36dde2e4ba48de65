// The pictures, icons and pointer inside Torvane.scr, loaded with the
// system's own loaders from the executable opened as a data file.
#include "runtime/resources.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "button/skins.h"
#include "resources/resource_ids.h"
#include "torvane_build.h"

namespace {

// Checks what is stored in the built screen saver by loading it back through the program's own
// loaders and through raw Win32 resource calls, then comparing the result with tables of expected
// values. The fixture maps the executable once for the suite, and its tests share that module
// handle, which has to stay mapped while resource pointers are in use. Pictures are compared with
// the committed files and with sizes worked out from the DPI; icons and pointers are taken apart
// into their bitmaps. The manifest is first turned into a flat list of elements, so that it can be
// compared entry by entry.
struct BitmapDeleter {
  void operator()(HBITMAP b) const { DeleteObject(b); }
};
struct IconDeleter {
  void operator()(HICON i) const { DestroyIcon(i); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;
using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// The two bitmaps GetIconInfo hands over, released with it.
struct IconBitmaps {
  ICONINFO Info{};
  // GetIconInfo creates both bitmaps for its caller, so they are owned here, while Info keeps bare
  // copies of the same handles that must not be deleted a second time. If the call fails both
  // owners stay null, which the tests look for before they measure anything.
  Bitmap Mask;
  Bitmap Colour;

  explicit IconBitmaps(HICON icon) {
    if (GetIconInfo(icon, &Info) != FALSE) {
      Mask.reset(Info.hbmMask);
      Colour.reset(Info.hbmColor);
    }
  }
};

BITMAP BitmapInfo(HBITMAP bitmap) {
  // Zeroed first, so a handle GetObjectW cannot read gives sizes of 0 and a failed comparison
  // instead of stray stack values.
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  return info;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  // Binary mode keeps the runtime from translating line ends inside pixel data. A file that cannot
  // be opened yields an empty vector, not an error; CommittedPixels passes that on as no pixels,
  // and the size check in the picture test then fails.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The pixel bytes of a committed 24-bit bitmap file.
std::vector<std::uint8_t> CommittedPixels(const std::string& relative) {
  std::vector<std::uint8_t> file = ReadFileBytes(std::string(TORVANE_SOURCE_DIR) + "/" + relative);
  // A 14-byte file header and a 40-byte info header come first, and a 24-bit bitmap normally has
  // no colour table after them, so the pixels start at 54.
  constexpr std::size_t kPixelOffset = 54;
  if (file.size() <= kPixelOffset) {
    return {};
  }
  return {file.begin() + kPixelOffset, file.end()};
}

// RT_GROUP_ICON's entry: the icon resource's directory as stored.
#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE Width;
  BYTE Height;
  BYTE ColourCount;
  BYTE Reserved;
  WORD Planes;
  WORD BitCount;
  DWORD BytesInResource;
  // The number of the RT_ICON resource that holds this image. It ends the entry at 14 bytes;
  // without the 2-byte packing the DWORD above would pad the struct to 16, and the second entry of
  // a group would be read two bytes too late.
  WORD Id;
};
struct GroupIconHeader {
  WORD Reserved;
  WORD Type;
  WORD Count;
};
#pragma pack(pop)

// Returns a pointer into the mapped module: nothing is to be freed, and it is good only until the
// module is unloaded. When the resource is not found, size is left untouched, so callers set it to
// 0 beforehand.
const void* ResourceData(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size) {
  HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) {
    return nullptr;
  }
  *size = SizeofResource(module, found);
  return LockResource(LoadResource(module, found));
}

struct StoredIconImage {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;  // from the image's own BITMAPINFOHEADER
};

// Every image of an icon group, as the resource stores it.
std::vector<StoredIconImage> StoredIconImages(HMODULE module, int group) {
  std::vector<StoredIconImage> images;
  DWORD size = 0;
  const auto* header = static_cast<const GroupIconHeader*>(
      ResourceData(module, MAKEINTRESOURCEW(group), RT_GROUP_ICON, &size));
  // The size is checked before Count is read. An empty list is enough to report the problem, since
  // the caller compares the sizes it finds with the full list it expects.
  if (header == nullptr || size < sizeof(GroupIconHeader)) {
    return images;
  }
  // The entries follow the 6-byte header directly, which holds only while both structs keep their
  // packing.
  const auto* entries = reinterpret_cast<const GroupIconEntry*>(header + 1);
  for (WORD i = 0; i < header->Count; ++i) {
    DWORD imageSize = 0;
    const auto* bitmap = static_cast<const BITMAPINFOHEADER*>(
        ResourceData(module, MAKEINTRESOURCEW(entries[i].Id), RT_ICON, &imageSize));
    StoredIconImage image;
    // One byte cannot hold 256, so the icon format writes it as 0: a stored 64 stays 64 and a
    // stored 0 becomes 256.
    image.Width = entries[i].Width == 0 ? 256 : entries[i].Width;
    image.Height = entries[i].Height == 0 ? 256 : entries[i].Height;
    // A missing or cut-off image counts as 0 bits, so an entry that promises 8 is reported as 8
    // against 0 by the check below, and the header is never read past the end of the resource.
    image.BitCount =
        bitmap != nullptr && imageSize >= sizeof(BITMAPINFOHEADER) ? bitmap->biBitCount : 0;
    EXPECT_EQ(entries[i].BitCount, image.BitCount) << "group entry and image disagree";
    images.push_back(image);
  }
  return images;
}

// The name stays unchanged, but ENUMRESNAMEPROCW fixes its type.
// NOLINTNEXTLINE(readability-non-const-parameter)
BOOL CALLBACK RecordFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first) {
  *reinterpret_cast<ULONG_PTR*>(first) = reinterpret_cast<ULONG_PTR>(name);
  return FALSE;  // the first one is enough
}

std::wstring ScrPath() {
  // Each char is widened by itself with no code page conversion, so the build path has to be plain
  // ASCII.
  const std::string path = TORVANE_SCR_PATH;
  return {path.begin(), path.end()};
}

class ScrResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Opened as data, the program is not run and its imports are not resolved, yet the resource
    // functions accept the handle. A failure is not reported here but in SetUp, where a fatal
    // assertion keeps each test's body from running with a null module.
    module_ = LoadLibraryExW(ScrPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  static void TearDownTestSuite() {
    if (module_ != nullptr) {
      FreeLibrary(module_);
      module_ = nullptr;
    }
  }
  void SetUp() override { ASSERT_NE(module_, nullptr) << "cannot open " << TORVANE_SCR_PATH; }

  static HMODULE module_;
};

HMODULE ScrResources::module_ = nullptr;

struct StoredBitmap {
  const char* Name;
  // Gives the caller an owned bitmap for the DPI asked for. Width and Height below are for 96 DPI,
  // and tests at other scales pass them through Scaled.
  Bitmap (*Load)(HMODULE, int dpi);
  const char* File;  // the 96-DPI picture
  int Width;
  int Height;
};

// Taking the face as a template argument gives each skin a plain function of the same signature as
// LoadSample and LoadPreview, so all of them fit one constexpr table of function pointers. Release
// hands the bitmap from the program's owner to the test's, so that it is deleted once.
template <torvane::Picture face>
Bitmap LoadSkin(HMODULE m, int dpi) {
  return Bitmap(rt::LoadFaceBitmap(m, face, dpi).Release());
}
Bitmap LoadSample(HMODULE m, int dpi) { return Bitmap(rt::LoadSampleBitmap(m, dpi).Release()); }
Bitmap LoadPreview(HMODULE m, int dpi) { return Bitmap(rt::LoadPreviewBitmap(m, dpi).Release()); }

// The six button faces have to stay first: the resampling test picks them by index 0 to 5.
constexpr std::array<StoredBitmap, 8> kBitmaps = {{
    {"Normal", LoadSkin<torvane::Picture::Normal>, "resources/skins/Normal.bmp", 64, 25},
    {"HighLight", LoadSkin<torvane::Picture::HighLight>, "resources/skins/HighLight.bmp", 64, 25},
    {"Pressed", LoadSkin<torvane::Picture::Pressed>, "resources/skins/Pressed.bmp", 64, 25},
    {"Selected", LoadSkin<torvane::Picture::Selected>, "resources/skins/Selected.bmp", 64, 25},
    {"HighLightSelect", LoadSkin<torvane::Picture::HighLightSelect>,
     "resources/skins/HighLightSelect.bmp", 64, 25},
    {"Disable", LoadSkin<torvane::Picture::Disable>, "resources/skins/Disable.bmp", 64, 25},
    {"sample", LoadSample, "resources/sample.bmp", 320, 240},
    {"preview", LoadPreview, "resources/preview.bmp", 152, 112},
}};

// The display scales pictures are drawn for.
constexpr std::array<int, 5> kDrawnDpis = {96, 120, 144, 168, 192};

// Adding half of 96 before the integer division rounds to the nearest pixel: 25 at 168 DPI is
// 43.75 and gives 4248 / 96 = 44, while 25 at 120 DPI is 31.25 and gives 3048 / 96 = 31.
int Scaled(int size, int dpi) { return (size * dpi + 48) / 96; }

// Every colour of a 24-bit DIB section, as 0xRRGGBB.
std::set<std::uint32_t> Colours(HBITMAP bitmap) {
  DIBSECTION dib{};
  GetObjectW(bitmap, sizeof dib, &dib);
  std::set<std::uint32_t> colours;
  // Only a DIB section has its pixels in memory at bmBits, and the walk below takes three bytes a
  // pixel, so the bitmap passed in must be a 24-bit DIB section.
  const auto* bits = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
  for (int y = 0; y < dib.dsBm.bmHeight; ++y) {
    // Rows are padded to a multiple of four bytes, so the step is bmWidthBytes, while the inner
    // loop stops after width * 3 bytes; otherwise padding would be counted as colours.
    const std::uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * dib.dsBm.bmWidthBytes;
    for (const std::uint8_t* pixel = row;
         pixel < row + static_cast<std::ptrdiff_t>(dib.dsBm.bmWidth) * 3; pixel += 3) {
      // The bytes lie in the order blue, green, red: 0x10, 0x20, 0x30 in memory become 0x302010.
      colours.insert(static_cast<std::uint32_t>(pixel[2] << 16 | pixel[1] << 8 | pixel[0]));
    }
  }
  return colours;
}

TEST_F(ScrResources, BitmapsAreTheCommittedPicturesAsDibSections) {
  for (const StoredBitmap& stored : kBitmaps) {
    SCOPED_TRACE(stored.Name);
    const Bitmap bitmap = stored.Load(module_, 96);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib{};
    // For a DIB section GetObjectW fills the whole DIBSECTION and returns its size; for any other
    // bitmap it fills and returns only the smaller BITMAP, so the return value tells the two
    // apart.
    ASSERT_EQ(GetObjectW(bitmap.get(), sizeof dib, &dib), static_cast<int>(sizeof dib))
        << "not a DIB section";
    // The very pixels of the file, so each name carries its own picture (its
    // size and format are the next test's, at every scale).
    const std::vector<std::uint8_t> expected = CommittedPixels(stored.File);
    // This must come before the memcmp, which reads expected.size() bytes from both sides. For the
    // sample that is 960 bytes a row times 240 rows, 230400 in all.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(dib.dsBm.bmWidthBytes) *
                                   static_cast<std::size_t>(stored.Height));
    EXPECT_EQ(std::memcmp(dib.dsBm.bmBits, expected.data(), expected.size()), 0);
  }
}

// 96 DPI is the design's size; 132 DPI is no drawn scale: its pictures are
// resampled to the size all the same.
TEST_F(ScrResources, BitmapsAtEachScaleAreBottomUp24BitDibSectionsOfTheScaledSize) {
  std::vector<int> dpis(kDrawnDpis.begin(), kDrawnDpis.end());
  dpis.push_back(132);
  for (const int dpi : dpis) {
    for (const StoredBitmap& stored : kBitmaps) {
      SCOPED_TRACE(std::string(stored.Name) + " at " + std::to_string(dpi));
      const Bitmap bitmap = stored.Load(module_, dpi);
      ASSERT_NE(bitmap, nullptr);
      DIBSECTION dib{};
      ASSERT_EQ(GetObjectW(bitmap.get(), sizeof dib, &dib), static_cast<int>(sizeof dib))
          << "not a DIB section";
      EXPECT_EQ(dib.dsBm.bmWidth, Scaled(stored.Width, dpi));
      EXPECT_EQ(dib.dsBm.bmHeight, Scaled(stored.Height, dpi));
      EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
      EXPECT_GT(dib.dsBmih.biHeight, 0) << "bottom-up";
    }
  }
}

// Nearest-neighbour scaling only repeats and drops pixels, so every colour of
// its result is in the picture it came from; a smooth one blends the rings'
// edges into colours no drawn skin holds.
TEST_F(ScrResources, ASkinAtAnUndrawnScaleIsSmoothlyResampled) {
  for (std::size_t i = 0; i < 6; ++i) {
    const StoredBitmap& stored = kBitmaps[i];
    SCOPED_TRACE(stored.Name);
    std::set<std::uint32_t> drawn;
    for (const int dpi : kDrawnDpis) {
      const Bitmap bitmap = stored.Load(module_, dpi);
      ASSERT_NE(bitmap, nullptr);
      // Colours from all drawn scales are pooled, so the test need not know which of them the
      // loader resamples from.
      drawn.merge(Colours(bitmap.get()));
    }
    const Bitmap resampled = stored.Load(module_, 132);
    ASSERT_NE(resampled, nullptr);
    int blends = 0;
    for (const std::uint32_t colour : Colours(resampled.get())) {
      // Colours returns a set, so this counts distinct new colours, not pixels. Nearest-neighbour
      // scaling would leave the count at 0.
      blends += drawn.contains(colour) ? 0 : 1;
    }
    EXPECT_GE(blends, 3);
  }
}

// What Windows asks of an icon from 100 % to 200 %: 16 to 32 pixels for the
// small one, 32 to 64 for the large one.
constexpr std::array<int, 9> kIconSizes = {16, 20, 24, 28, 32, 40, 48, 56, 64};

// Each size is stored, in the given colour depth, and loads at its own size.
void ExpectAnImageForEachSize(HMODULE module, int group, int bitCount,
                              rt::OwnedIcon (*load)(HMODULE, int)) {
  const std::vector<StoredIconImage> images = StoredIconImages(module, group);
  std::vector<int> sizes;
  for (const StoredIconImage& image : images) {
    EXPECT_EQ(image.Width, image.Height);
    EXPECT_EQ(image.BitCount, bitCount) << image.Width;
    sizes.push_back(image.Width);
  }
  // Compared as a sequence, so the group must store its images in ascending order, with no size
  // missing, doubled or added.
  EXPECT_EQ(sizes, std::vector<int>(kIconSizes.begin(), kIconSizes.end()));
  // Loading alone could not prove that a size is stored, because a stretched icon also has the
  // size asked for; that is why the stored list is checked first.
  for (const int size : kIconSizes) {
    const Icon icon(load(module, size).Release());
    ASSERT_NE(icon, nullptr) << size;
    const IconBitmaps parts(icon.get());
    ASSERT_NE(parts.Colour, nullptr);
    EXPECT_EQ(BitmapInfo(parts.Colour.get()).bmWidth, size);
    EXPECT_EQ(BitmapInfo(parts.Colour.get()).bmHeight, size);
  }
}

TEST_F(ScrResources, DialogIconHasEachSizeIn256ColoursAndIsTheFilesIcon) {
  ExpectAnImageForEachSize(module_, IDI_TORVANE, 8, rt::LoadDialogIcon);

  // Explorer shows the first icon group of the file.
  ULONG_PTR first = 0;
  // The result is not checked, since a callback that stops the enumeration makes the call return
  // FALSE. An icon group known by number arrives as that number in the pointer, so it can be
  // compared with the id; with no group at all, first stays 0.
  EnumResourceNamesW(module_, RT_GROUP_ICON, RecordFirstName, reinterpret_cast<LONG_PTR>(&first));
  EXPECT_EQ(first, static_cast<ULONG_PTR>(IDI_TORVANE));
}

TEST_F(ScrResources, SaverIconHasEachSizeIn24BitColour) {
  ExpectAnImageForEachSize(module_, IDI_SAVER, 24, rt::LoadSaverIcon);
}

// The hot spot is the fingertip: on the topmost row of the hand's opaque
// pixels, within that row's run. `size` rows of the AND mask come first.
void ExpectHotSpotAtTheTopOfTheFinger(HCURSOR cursor, int size) {
  const IconBitmaps parts(cursor);
  ASSERT_NE(parts.Mask, nullptr);
  EXPECT_EQ(BitmapInfo(parts.Mask.get()).bmWidth, size);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, parts.Mask.get());
  // These starting values make an empty mask fail: with no drawn pixel top stays -1, which no hot
  // spot row equals.
  int top = -1;
  int left = size;
  int right = -1;
  // The outer loop ends after the first row with a drawn pixel, but the inner one always finishes
  // its row, so left and right span it. With pixels 11 to 13 drawn in row 10, a hot spot at 12, 10
  // passes.
  for (int y = 0; y < size && top < 0; ++y) {
    for (int x = 0; x < size; ++x) {
      if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {  // AND bit clear: drawn
        top = y;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  // The mask has to leave the DC before parts deletes it, because Windows does not delete a bitmap
  // that is still selected.
  SelectObject(dc, previous);
  DeleteDC(dc);
  EXPECT_EQ(static_cast<int>(parts.Info.yHotspot), top);
  EXPECT_GE(static_cast<int>(parts.Info.xHotspot), left);
  EXPECT_LE(static_cast<int>(parts.Info.xHotspot), right);
}

// A one-bit pointer cannot be resampled smoothly, and one the system stretches
// loses its fingertip under the hot spot: between two drawn scales the
// pointer is the one drawn for the larger.
TEST_F(ScrResources,
       HandPointerAtEachScaleIsAMonochromeCursorDrawnForItWithItsHotSpotAtTheFingertip) {
  struct Case {
    int Dpi;
    int Size;
  };
  // At the drawn scales the size is a third of the DPI. 132 takes the 48-pixel pointer drawn for
  // 144, and 240, above the largest drawn scale, stays at 64.
  for (const Case c : {Case{96, 32}, Case{120, 40}, Case{144, 48}, Case{168, 56}, Case{192, 64},
                       Case{132, 48}, Case{240, 64}}) {
    SCOPED_TRACE(c.Dpi);
    const rt::OwnedCursor owned = rt::LoadHandCursor(module_, c.Dpi);
    HCURSOR cursor = owned.Get();
    ASSERT_NE(cursor, nullptr);
    {
      const IconBitmaps parts(cursor);
      EXPECT_EQ(parts.Info.fIcon, FALSE);
      // Monochrome: no colour bitmap; the mask holds the AND and XOR halves.
      EXPECT_EQ(parts.Colour, nullptr);
      ASSERT_NE(parts.Mask, nullptr);
      const BITMAP mask = BitmapInfo(parts.Mask.get());
      // Both halves are stacked in one bitmap, so a 32-pixel pointer has a mask 64 rows high.
      EXPECT_EQ(mask.bmHeight, 2 * c.Size);
      EXPECT_EQ(mask.bmBitsPixel, 1);
      if (c.Dpi == 96) {
        // The design's pointer.
        EXPECT_EQ(parts.Info.xHotspot, 12U);
        EXPECT_EQ(parts.Info.yHotspot, 10U);
      }
    }
    ExpectHotSpotAtTheTopOfTheFinger(cursor, c.Size);
  }
}

// The display settings list the saver by string 1; the Unicode text must
// survive whatever the system code page is.
TEST_F(ScrResources, DescriptionStringOneIsTheSaversName) {
  std::array<wchar_t, 64> buffer{};
  const int length = LoadStringW(module_, IDS_DESCRIPTION, buffer.data(), buffer.size());
  EXPECT_EQ(std::wstring(buffer.data(), length), L"Torvane");
}

struct VersionValue {
  const wchar_t* Field;
  const wchar_t* Neutral;
  const wchar_t* Japanese;
};

TEST_F(ScrResources, VersionInformationNamesTheScreenSaverInBothLanguages) {
  const std::wstring path = ScrPath();
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0U);
  // VerQueryValueW returns pointers into this buffer, so it must stay alive and unresized while
  // translations, text and fixed are in use.
  std::vector<std::uint8_t> data(size);
  ASSERT_NE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()), FALSE);

  // Explorer looks the blocks up through this list.
  WORD* translations = nullptr;
  UINT bytes = 0;
  ASSERT_NE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void**>(&translations), &bytes),
            FALSE);
  // Two pairs of language and code page, each value a WORD, make 8 bytes; the check guards the
  // read of four WORDs below.
  ASSERT_EQ(bytes, 8U);
  EXPECT_EQ(std::vector<WORD>(translations, translations + 4),
            (std::vector<WORD>{0x0000, 1200, 0x0411, 1200}));

  // Joining the macro to a wide literal makes its text wide at compile time. The string is named
  // because the table below keeps pointers into it.
  const std::wstring version = L"" TORVANE_VERSION_TEXT;
  const std::array<VersionValue, 5> values = {{
      {L"ProductName", L"Torvane (Screen Saver)", L"Torvane (Screen Saver)"},
      {L"FileDescription", L"Torvane (Screen Saver)", L"Torvane (Screen Saver)"},
      {L"Comments", L"A screen saver that swings the desktop on two springs",
       L"デスクトップを2本のばねで揺らすスクリーン セーバー"},
      {L"CompanyName", L"Torvane Project", L"Torvane プロジェクト"},
      {L"FileVersion", version.c_str(), version.c_str()},
  }};
  for (const VersionValue& value : values) {
    for (const auto& [block, expected] :
         {std::pair{L"000004B0", value.Neutral}, std::pair{L"041104B0", value.Japanese}}) {
      // Block names are the translation pairs in hexadecimal: 0x0411 with 1200, which is 0x04B0,
      // gives 041104B0, so one query is \StringFileInfo\041104B0\ProductName.
      const std::wstring query = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + value.Field;
      SCOPED_TRACE(std::string(query.begin(), query.end()));
      wchar_t* text = nullptr;
      UINT length = 0;
      ASSERT_NE(
          VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&text), &length),
          FALSE);
      EXPECT_EQ(std::wstring(text), expected);
    }
  }

  // The fixed part carries the same version as numbers.
  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_NE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &bytes), FALSE);
  // MAKELONG takes the low word first, so the major number lands in the high word: a version 1.2.3
  // would be 0x00010002 here and 0x00030000 in the lower half.
  EXPECT_EQ(fixed->dwFileVersionMS,
            static_cast<DWORD>(MAKELONG(TORVANE_VERSION_MINOR, TORVANE_VERSION_MAJOR)));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, TORVANE_VERSION_PATCH)));
}

// The elements of a manifest, each as its path from the root ("assembly/
// dependency/..."), its attributes and its text. Enough XML for a manifest:
// elements, attributes in double quotes, text, comments and the declaration.
struct XmlElement {
  std::string Path;
  // A map, so the order in which a tag writes its attributes does not affect the comparison.
  std::map<std::string, std::string> Attributes;
  std::string Text;
};

// Goes through the text once, with each branch moving `at` past what it has read. Comments,
// declarations and end tags are recognised before the last branch, which takes whatever else
// begins with < as a start tag. Elements are listed in the order of their start tags, parents
// before children; an end tag that does not match is reported and gives an empty list.
std::vector<XmlElement> ReadXml(std::string_view xml) {
  std::vector<XmlElement> elements;
  // Used as a stack, with the innermost element last. Indices stay valid when the elements vector
  // grows and moves its contents, which pointers would not.
  std::vector<std::size_t> open;  // indices of the elements not yet closed
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < xml.size() && std::isspace(static_cast<unsigned char>(xml[at])) != 0) {
      ++at;
    }
  };
  const auto readName = [&] {
    const std::size_t start = at;
    while (at < xml.size() &&
           std::string_view(" \t\r\n/>=").find(xml[at]) == std::string_view::npos) {
      ++at;
    }
    return std::string(xml.substr(start, at - start));
  };
  while (at < xml.size()) {
    if (xml[at] != '<') {
      // With no further tag find returns npos, and min turns that into the end of the text. Text
      // outside the root element is dropped.
      const std::size_t end = std::min(xml.find('<', at), xml.size());
      if (!open.empty()) {
        elements[open.back()].Text += std::string(xml.substr(at, end - at));
      }
      at = end;
    } else if (xml.substr(at, 4) == "<!--") {
      at = xml.find("-->", at) + 3;
    } else if (xml.substr(at, 2) == "<?") {
      at = xml.find("?>", at) + 2;
    } else if (xml.substr(at, 2) == "</") {
      at += 2;
      const std::string name = readName();
      if (open.empty() || !elements[open.back()].Path.ends_with(name)) {
        ADD_FAILURE() << "</" << name << "> closes nothing open";
        return {};
      }
      open.pop_back();
      at = xml.find('>', at) + 1;
    } else {
      ++at;
      XmlElement element;
      const std::string name = readName();
      element.Path = open.empty() ? name : elements[open.back()].Path + "/" + name;
      // Blanks are skipped before each test of the condition, so a space before / or > is not
      // taken for the start of another attribute.
      for (skipBlanks(); at < xml.size() && xml[at] != '/' && xml[at] != '>'; skipBlanks()) {
        const std::string attribute = readName();
        skipBlanks();
        // The value is taken whole from quote to quote, so the slashes in a namespace URL do not
        // end the tag.
        const std::size_t quote = xml.find('"', at);
        const std::size_t close = xml.find('"', quote + 1);
        element.Attributes[attribute] = std::string(xml.substr(quote + 1, close - quote - 1));
        at = close + 1;
      }
      const bool empty = xml.substr(at, 1) == "/";
      at = xml.find('>', at) + 1;
      elements.push_back(element);
      // An element closed by its own tag has no end tag to pop it, so it is listed but never
      // becomes a parent.
      if (!empty) {
        open.push_back(elements.size() - 1);
      }
    }
  }
  EXPECT_TRUE(open.empty()) << "unclosed elements";
  // Text between child elements is layout only.
  for (XmlElement& element : elements) {
    const auto first = element.Text.find_first_not_of(" \t\r\n");
    // Text that is all blanks is handled apart, because substr would throw on npos. Otherwise both
    // ends are trimmed: a line break, two spaces, true/pm and a line break give first 3 and last
    // 9, so 7 characters are kept.
    element.Text =
        first == std::string::npos
            ? ""
            : element.Text.substr(first, element.Text.find_last_not_of(" \t\r\n") - first + 1);
  }
  return elements;
}

TEST_F(ScrResources, ManifestIsExactlyCommonControls6AsInvokerAndPerMonitorAware) {
  DWORD size = 0;
  const auto* text =
      static_cast<const char*>(ResourceData(module_, MAKEINTRESOURCEW(1), RT_MANIFEST, &size));
  ASSERT_NE(text, nullptr);
  // The length comes from the resource's size, since resource data need not end in a null
  // character.
  const std::vector<XmlElement> manifest = ReadXml(std::string_view(text, size));
  const std::string app = "assembly/application/windowsSettings/";
  const std::string os = "assembly/compatibility/application/supportedOS";
  // Must list every element in document order, including parents that carry no text or attributes,
  // so an element added to the manifest needs its entry at the same place here.
  const std::vector<XmlElement> expected = {
      {"assembly", {{"xmlns", "urn:schemas-microsoft-com:asm.v1"}, {"manifestVersion", "1.0"}}, ""},
      {"assembly/assemblyIdentity",
       {{"type", "win32"},
        {"name", "Torvane.ScreenSaver"},
        {"version", "1.0.0.0"},
        {"processorArchitecture", "*"}},
       ""},
      {"assembly/description", {}, "Torvane (Screen Saver)"},
      {"assembly/trustInfo", {{"xmlns", "urn:schemas-microsoft-com:asm.v3"}}, ""},
      {"assembly/trustInfo/security", {}, ""},
      {"assembly/trustInfo/security/requestedPrivileges", {}, ""},
      {"assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel",
       {{"level", "asInvoker"}, {"uiAccess", "false"}},
       ""},
      {"assembly/dependency", {}, ""},
      {"assembly/dependency/dependentAssembly", {}, ""},
      {"assembly/dependency/dependentAssembly/assemblyIdentity",
       {{"type", "win32"},
        {"name", "Microsoft.Windows.Common-Controls"},
        {"version", "6.0.0.0"},
        {"processorArchitecture", "*"},
        {"publicKeyToken", "6595b64144ccf1df"},
        {"language", "*"}},
       ""},
      {"assembly/application", {{"xmlns", "urn:schemas-microsoft-com:asm.v3"}}, ""},
      {"assembly/application/windowsSettings", {}, ""},
      {app + "dpiAwareness",
       {{"xmlns", "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}},
       "PerMonitorV2, PerMonitor"},
      {app + "dpiAware",
       {{"xmlns", "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}},
       "true/pm"},
      {"assembly/compatibility", {{"xmlns", "urn:schemas-microsoft-com:compatibility.v1"}}, ""},
      {"assembly/compatibility/application", {}, ""},
      {os, {{"Id", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"}}, ""},
      {os, {{"Id", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"}}, ""},
      {os, {{"Id", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"}}, ""},
      {os, {{"Id", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}}, ""},
  };
  // Fatal, because the loop indexes both lists by the same i; the empty list ReadXml returns after
  // a bad end tag also stops here.
  ASSERT_EQ(manifest.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].Path);
    EXPECT_EQ(manifest[i].Path, expected[i].Path);
    EXPECT_EQ(manifest[i].Attributes, expected[i].Attributes);
    EXPECT_EQ(manifest[i].Text, expected[i].Text);
  }
}

}  // namespace
