// The file formats the pictures are stored in: Windows bitmaps, icons and
// cursors for the executable, PNG for people to look at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/picgen/image.h"

namespace picgen {

using Bytes = std::vector<std::uint8_t>;

// A 24-bit bottom-up bitmap file: 14-byte header, BITMAPINFOHEADER, pixels at
// offset 54, no colour table, resolution fields 0.
Bytes EncodeBitmapFile(const Image& image);

// One image of an icon or cursor file. Pixels are listed top-down.
struct IconImage {
  int Width = 0;
  int Height = 0;
  int BitCount = 24;                  // 1, 8 or 24
  Image Colours;                      // 24 bits: the colours
  std::vector<Rgb> Palette;           // 1 and 8 bits: 2 or 256 entries
  std::vector<std::uint8_t> Indices;  // 1 and 8 bits: a palette index per pixel
  std::vector<bool> Transparent;      // the AND mask
  int HotSpotX = 0;                   // cursors only
  int HotSpotY = 0;
};

enum class IconKind { Icon = 1, Cursor = 2 };

Bytes EncodeIconFile(const std::vector<IconImage>& images, IconKind kind);

// What an icon image looks like, transparent parts on a checkerboard.
Image RenderIconImage(const IconImage& image);

// An 8-bit RGB PNG with stored (uncompressed) deflate blocks.
Bytes EncodePng(const Image& image);

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace picgen
