#include "button/skins.h"

#include <map>

#include "runtime/resources.h"

namespace torvane {
namespace {

rt::DrawnBitmap Stored(const Face& face) {
  return rt::DrawnBitmap{face.Bitmaps, kFaceWidthPixels, kFaceHeightPixels};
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
  for (std::size_t i = 0; i < kFaces.size(); ++i) {
    bitmaps_[i].Reset(rt::LoadDrawnBitmap(Stored(kFaces[i]), dpi));
  }
}

HBITMAP Skins::Of(Picture picture) const {
  const Face* face = FaceOf(picture);
  return face != nullptr ? bitmaps_[static_cast<std::size_t>(face - kFaces.data())].Get() : nullptr;
}

HBITMAP LoadFaceBitmap(HMODULE module, Picture picture, int dpi) {
  const Face* face = FaceOf(picture);
  return face != nullptr ? rt::LoadDrawnBitmap(module, Stored(*face), dpi) : nullptr;
}

HBITMAP LoadFaceBitmap(Picture picture, int dpi) {
  return LoadFaceBitmap(GetModuleHandleW(nullptr), picture, dpi);
}

}  // namespace torvane
