// picgen RESOURCES_DIR [PICTURES_DIR]
// Draws every stored picture of the program into RESOURCES_DIR, and with
// PICTURES_DIR also enlarged PNG renderings of them for people to look at.
#include <array>
#include <exception>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "tools/picgen/formats.h"
#include "tools/picgen/icons.h"
#include "tools/picgen/landscape.h"
#include "tools/picgen/preview.h"
#include "tools/picgen/skins.h"

namespace {

namespace fs = std::filesystem;
using namespace picgen;

constexpr int kSkinZoom = 8;
constexpr int kIconZoom = 8;
constexpr int kPictureZoom = 2;

// The display scales above 100 % that every picture is drawn for, in percent;
// a picture for one is stored as NAME-PERCENT beside the 100 % one.
constexpr std::array<int, 4> kLargerScales = {125, 150, 175, 200};

// What Windows asks of an icon at those scales: 16 to 32 for the small one,
// 32 to 64 for the large one; and the pointer at the system's cursor sizes.
constexpr std::array<int, 9> kIconSizes = {16, 20, 24, 28, 32, 40, 48, 56, 64};
constexpr std::array<int, 5> kPointerSizes = {32, 40, 48, 56, 64};

double Scale(int percent) { return percent / 100.0; }
std::string Scaled(const std::string& name, int percent) {
  return name + "-" + std::to_string(percent);
}

void WritePictures(const fs::path& resources, const fs::path* pictures) {
  const auto look = [&](const std::string& name, const Image& image, int zoom) {
    if (pictures != nullptr) {
      WriteFile(*pictures / (name + ".png"), EncodePng(Enlarge(image, zoom)));
    }
  };

  for (const NamedSkin& skin : DrawSkins()) {
    const std::string name(skin.Name);
    WriteFile(resources / "skins" / (name + ".bmp"), EncodeBitmapFile(skin.Picture));
    look("skin-" + name, skin.Picture, kSkinZoom);
  }
  for (const int percent : kLargerScales) {
    for (const NamedSkin& skin : DrawScaledSkins(Scale(percent))) {
      const std::string name = Scaled(std::string(skin.Name), percent);
      WriteFile(resources / "skins" / (name + ".bmp"), EncodeBitmapFile(skin.Picture));
      look("skin-" + name, skin.Picture, kSkinZoom);
    }
  }

  // The landscapes take most of the time; each is drawn on a thread of its own.
  std::vector<std::future<FloatImage>> drawing;
  drawing.reserve(kLargerScales.size());
  for (const int percent : kLargerScales) {
    drawing.push_back(std::async(std::launch::async, DrawLandscape, Scale(percent)));
  }
  const FloatImage landscape = DrawLandscape();
  const Image sample = ToImage(landscape);
  WriteFile(resources / "sample.bmp", EncodeBitmapFile(sample));
  look("sample", sample, 1);
  look("sample-x2", sample, kPictureZoom);
  FloatImage largestLandscape;
  for (std::size_t i = 0; i < kLargerScales.size(); ++i) {
    largestLandscape = drawing[i].get();
    const Image larger = ToImage(largestLandscape);
    WriteFile(resources / (Scaled("sample", kLargerScales[i]) + ".bmp"), EncodeBitmapFile(larger));
    look(Scaled("sample", kLargerScales[i]), larger, 1);
  }

  const Image preview = DrawPreview();
  WriteFile(resources / "preview.bmp", EncodeBitmapFile(preview));
  look("preview-x2", preview, kPictureZoom);
  for (const int percent : kLargerScales) {
    const Image larger = DrawPreview(Scale(percent));
    WriteFile(resources / (Scaled("preview", percent) + ".bmp"), EncodeBitmapFile(larger));
    look(Scaled("preview", percent), larger, 1);
  }

  // The 32-pixel dialog icon is cut from the sample itself, the others from
  // the most detailed landscape.
  std::vector<IconImage> dialogIcons;
  std::vector<IconImage> saverIcons;
  for (const int size : kIconSizes) {
    dialogIcons.push_back(DrawDialogIcon(size == 32 ? landscape : largestLandscape, size));
    saverIcons.push_back(DrawSaverIcon(size));
    look("torvane-icon-" + std::to_string(size), RenderIconImage(dialogIcons.back()), kIconZoom);
    look("saver-icon-" + std::to_string(size), RenderIconImage(saverIcons.back()), kIconZoom);
  }
  WriteFile(resources / "torvane.ico", EncodeIconFile(dialogIcons, IconKind::Icon));
  WriteFile(resources / "saver.ico", EncodeIconFile(saverIcons, IconKind::Icon));

  std::vector<IconImage> pointers;
  for (const int size : kPointerSizes) {
    pointers.push_back(DrawHandPointer(size));
    look("hand-pointer-" + std::to_string(size), RenderIconImage(pointers.back()), kIconZoom);
  }
  WriteFile(resources / "hand.cur", EncodeIconFile(pointers, IconKind::Cursor));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: picgen RESOURCES_DIR [PICTURES_DIR]\n";
    return 2;
  }
  try {
    const fs::path resources = argv[1];
    const fs::path pictures = argc == 3 ? fs::path(argv[2]) : fs::path();
    WritePictures(resources, argc == 3 ? &pictures : nullptr);
  } catch (const std::exception& error) {
    std::cerr << "picgen: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
