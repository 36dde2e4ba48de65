#include "button/skins.h"

#include <map>

#include "runtime/resources.h"

namespace rt {
namespace {

DrawnBitmap Stored(const torvane::Face& face) {
  return DrawnBitmap{face.Bitmaps, torvane::kFaceWidthPixels, torvane::kFaceHeightPixels};
}

}  // namespace

std::shared_ptr<const Skins> Skins::For(int dpi) {
  // Held by the buttons alone: a scale nobody shows any more frees its set.
  static std::map<int, std::weak_ptr<const Skins>> shared;
  std::weak_ptr<const Skins>& slot = shared[dpi];
  if (auto skins = slot.lock()) {
    return skins;
  }
  auto skins = std::make_shared<const Skins>(dpi);
  slot = skins;
  return skins;
}

Skins::Skins(int dpi) : dpi_(dpi) {
  for (std::size_t i = 0; i < torvane::kFaces.size(); ++i) {
    bitmaps_[i] = LoadDrawnBitmap(Stored(torvane::kFaces[i]), dpi);
  }
}

HBITMAP Skins::Of(torvane::Picture picture) const {
  const torvane::Face* face = torvane::FaceOf(picture);
  return face != nullptr ? bitmaps_[static_cast<std::size_t>(face - torvane::kFaces.data())].Get()
                         : nullptr;
}

OwnedBitmap LoadFaceBitmap(HMODULE module, torvane::Picture picture, int dpi) {
  const torvane::Face* face = torvane::FaceOf(picture);
  return face != nullptr ? LoadDrawnBitmap(module, Stored(*face), dpi) : OwnedBitmap();
}

OwnedBitmap LoadFaceBitmap(torvane::Picture picture, int dpi) {
  return LoadFaceBitmap(GetModuleHandleW(nullptr), picture, dpi);
}

}  // namespace rt
