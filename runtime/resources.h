// The pictures, icons and pointer stored in the executable's resources.
// Each call loads a fresh copy that the caller owns: DeleteObject for a
// bitmap, DestroyIcon for an icon and DestroyCursor for the pointer. nullptr
// when the resource cannot be loaded.
#pragma once

#include <windows.h>

namespace rt {

// The push button's pictures, one for each visual state.
enum class Skin { Normal, HighLight, Pressed, Selected, HighLightSelect, Disable };

// Bitmaps come as DIB sections, so their pixels can be read back unchanged.
HBITMAP LoadSkinBitmap(Skin skin);
HBITMAP LoadSampleBitmap();
HBITMAP LoadPreviewBitmap();
// `size` in pixels: the image of that size, or the nearest one scaled to it.
HICON LoadDialogIcon(int size);
HICON LoadSaverIcon(int size);
HCURSOR LoadHandCursor();

// The same from another module, for example Torvane.scr loaded as a data file.
HBITMAP LoadSkinBitmap(HMODULE module, Skin skin);
HBITMAP LoadSampleBitmap(HMODULE module);
HBITMAP LoadPreviewBitmap(HMODULE module);
HICON LoadDialogIcon(HMODULE module, int size);
HICON LoadSaverIcon(HMODULE module, int size);
HCURSOR LoadHandCursor(HMODULE module);

}  // namespace rt
