// picgen RESOURCES_DIR [PICTURES_DIR]
// Draws every stored picture of the program into RESOURCES_DIR, and with
// PICTURES_DIR also enlarged PNG renderings of them for people to look at.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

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

  const FloatImage landscape = DrawLandscape();
  const Image sample = ToImage(landscape);
  WriteFile(resources / "sample.bmp", EncodeBitmapFile(sample));
  look("sample", sample, 1);
  look("sample-x2", sample, kPictureZoom);

  const Image preview = DrawPreview();
  WriteFile(resources / "preview.bmp", EncodeBitmapFile(preview));
  look("preview-x2", preview, kPictureZoom);

  const IconImage dialogIcon = DrawDialogIcon(landscape);
  WriteFile(resources / "torvane.ico", EncodeIconFile({dialogIcon}, IconKind::Icon));
  look("torvane-icon", RenderIconImage(dialogIcon), kIconZoom);

  const IconImage saverSmall = DrawSaverIcon(16);
  const IconImage saverLarge = DrawSaverIcon(32);
  WriteFile(resources / "saver.ico", EncodeIconFile({saverSmall, saverLarge}, IconKind::Icon));
  look("saver-icon-16", RenderIconImage(saverSmall), kIconZoom);
  look("saver-icon-32", RenderIconImage(saverLarge), kIconZoom);

  const IconImage hand = DrawHandPointer();
  WriteFile(resources / "hand.cur", EncodeIconFile({hand}, IconKind::Cursor));
  look("hand-pointer", RenderIconImage(hand), kIconZoom);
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
