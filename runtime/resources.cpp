#include "runtime/resources.h"

#include <array>
#include <cstddef>

#include "resources/resource_ids.h"

namespace rt {
namespace {

HMODULE ThisProgram() { return GetModuleHandleW(nullptr); }

HANDLE LoadResourceImage(HMODULE module, int id, UINT type, int size, UINT flags) {
  return LoadImageW(module, MAKEINTRESOURCEW(id), type, size, size, flags);
}

HBITMAP LoadBitmapResource(HMODULE module, int id) {
  return static_cast<HBITMAP>(LoadResourceImage(module, id, IMAGE_BITMAP, 0, LR_CREATEDIBSECTION));
}

HICON LoadIconResource(HMODULE module, int id, int size) {
  return static_cast<HICON>(LoadResourceImage(module, id, IMAGE_ICON, size, 0));
}

// In the order of the Skin enumeration.
constexpr std::array<int, 6> kSkinIds = {IDB_SKIN_NORMAL,           IDB_SKIN_HIGHLIGHT,
                                         IDB_SKIN_PRESSED,          IDB_SKIN_SELECTED,
                                         IDB_SKIN_HIGHLIGHT_SELECT, IDB_SKIN_DISABLE};

}  // namespace

HBITMAP LoadSkinBitmap(HMODULE module, Skin skin) {
  return LoadBitmapResource(module, kSkinIds[static_cast<std::size_t>(skin)]);
}
HBITMAP LoadSampleBitmap(HMODULE module) { return LoadBitmapResource(module, IDB_SAMPLE); }
HBITMAP LoadPreviewBitmap(HMODULE module) { return LoadBitmapResource(module, IDB_PREVIEW); }

HICON LoadDialogIcon(HMODULE module, int size) {
  return LoadIconResource(module, IDI_TORVANE, size);
}

HICON LoadSaverIcon(HMODULE module, int size) { return LoadIconResource(module, IDI_SAVER, size); }

HCURSOR LoadHandCursor(HMODULE module) {
  // Size 0 without LR_DEFAULTSIZE: the pointer at its own 32 x 32, unscaled.
  return static_cast<HCURSOR>(LoadResourceImage(module, IDC_HAND_POINTER, IMAGE_CURSOR, 0, 0));
}

HBITMAP LoadSkinBitmap(Skin skin) { return LoadSkinBitmap(ThisProgram(), skin); }
HBITMAP LoadSampleBitmap() { return LoadSampleBitmap(ThisProgram()); }
HBITMAP LoadPreviewBitmap() { return LoadPreviewBitmap(ThisProgram()); }
HICON LoadDialogIcon(int size) { return LoadDialogIcon(ThisProgram(), size); }
HICON LoadSaverIcon(int size) { return LoadSaverIcon(ThisProgram(), size); }
HCURSOR LoadHandCursor() { return LoadHandCursor(ThisProgram()); }

}  // namespace rt
