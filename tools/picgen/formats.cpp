#include "tools/picgen/formats.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <string>

namespace picgen {
namespace {

void Put8(Bytes& out, unsigned value) { out.push_back(static_cast<std::uint8_t>(value)); }

void Put16(Bytes& out, unsigned value) {
  Put8(out, value & 0xFFU);
  Put8(out, (value >> 8) & 0xFFU);
}

void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFFU);
  Put16(out, value >> 16);
}

void Put32BigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    Put8(out, (value >> shift) & 0xFFU);
  }
}

int RowBytes(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

constexpr std::uint32_t kInfoHeaderSize = 40;

// BITMAPINFOHEADER; icons store twice the height (colour bits, then mask).
void PutInfoHeader(Bytes& out, int width, int storedHeight, int bitCount, std::uint32_t imageSize) {
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(storedHeight));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bitCount));
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
}

void PutBgrRows(Bytes& out, const Image& image) {
  const int padding = RowBytes(image.Width, 24) - image.Width * 3;
  for (int y = image.Height - 1; y >= 0; --y) {
    for (int x = 0; x < image.Width; ++x) {
      const Rgb c = image.At(x, y);
      Put8(out, c.B);
      Put8(out, c.G);
      Put8(out, c.R);
    }
    out.insert(out.end(), static_cast<std::size_t>(padding), 0);
  }
}

// Packs one value of `bitCount` bits per pixel, most significant bits first.
template <typename ValueAt>
void PutPackedRows(Bytes& out, int width, int height, int bitCount, ValueAt valueAt) {
  const int rowBytes = RowBytes(width, bitCount);
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < width; ++x) {
      const int bit = x * bitCount;
      const int shift = 8 - bitCount - bit % 8;
      row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(valueAt(x, y) << shift);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

Bytes EncodeIconDib(const IconImage& image) {
  Bytes out;
  const std::size_t pixelCount = PixelCount(image.Width, image.Height);
  if (image.Transparent.size() != pixelCount ||
      (image.BitCount != 24 && image.Indices.size() != pixelCount)) {
    throw std::invalid_argument("icon image with missing pixels");
  }
  const auto colourBytes =
      static_cast<std::uint32_t>(RowBytes(image.Width, image.BitCount) * image.Height);
  const auto maskBytes = static_cast<std::uint32_t>(RowBytes(image.Width, 1) * image.Height);
  PutInfoHeader(out, image.Width, image.Height * 2, image.BitCount, colourBytes + maskBytes);
  const auto index = [&](int x, int y) { return PixelIndex(x, y, image.Width); };
  if (image.BitCount == 24) {
    // Transparent pixels are black, so the XOR pass leaves the screen alone.
    Image colours = image.Colours;
    for (int y = 0; y < image.Height; ++y) {
      for (int x = 0; x < image.Width; ++x) {
        if (image.Transparent[index(x, y)]) {
          colours.At(x, y) = {};
        }
      }
    }
    PutBgrRows(out, colours);
  } else {
    for (const Rgb& c : image.Palette) {
      Put8(out, c.B);
      Put8(out, c.G);
      Put8(out, c.R);
      Put8(out, 0);
    }
    PutPackedRows(out, image.Width, image.Height, image.BitCount, [&](int x, int y) {
      return image.Transparent[index(x, y)] ? 0U : unsigned{image.Indices[index(x, y)]};
    });
  }
  PutPackedRows(out, image.Width, image.Height, 1,
                [&](int x, int y) { return image.Transparent[index(x, y)] ? 1U : 0U; });
  return out;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      }
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = 0; i < size; ++i) {
    crc = table[(crc ^ data[i]) & 0xFFU] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFU;
}

std::uint32_t Adler32(const Bytes& data) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521U;
    b = (b + a) % 65521U;
  }
  return (b << 16) | a;
}

void PutPngChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  Put32BigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32BigEndian(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

Bytes EncodeBitmapFile(const Image& image) {
  Bytes pixels;
  PutBgrRows(pixels, image);
  constexpr std::uint32_t kPixelOffset = 14 + kInfoHeaderSize;
  Bytes out;
  Put8(out, 'B');
  Put8(out, 'M');
  Put32(out, kPixelOffset + static_cast<std::uint32_t>(pixels.size()));
  Put32(out, 0);
  Put32(out, kPixelOffset);
  PutInfoHeader(out, image.Width, image.Height, 24, static_cast<std::uint32_t>(pixels.size()));
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

Bytes EncodeIconFile(const std::vector<IconImage>& images, IconKind kind) {
  constexpr std::uint32_t kDirectorySize = 6;
  constexpr std::uint32_t kEntrySize = 16;
  Bytes out;
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(kind));
  Put16(out, static_cast<unsigned>(images.size()));
  std::vector<Bytes> dibs;
  dibs.reserve(images.size());
  for (const IconImage& image : images) {
    dibs.push_back(EncodeIconDib(image));
  }
  auto offset = static_cast<std::uint32_t>(kDirectorySize + kEntrySize * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IconImage& image = images[i];
    Put8(out, static_cast<unsigned>(image.Width) & 0xFFU);  // 0 stands for 256
    Put8(out, static_cast<unsigned>(image.Height) & 0xFFU);
    Put8(out, image.Palette.size() < 256 ? static_cast<unsigned>(image.Palette.size()) : 0U);
    Put8(out, 0);
    if (kind == IconKind::Cursor) {
      Put16(out, static_cast<unsigned>(image.HotSpotX));
      Put16(out, static_cast<unsigned>(image.HotSpotY));
    } else {
      Put16(out, 1);
      Put16(out, static_cast<unsigned>(image.BitCount));
    }
    Put32(out, static_cast<std::uint32_t>(dibs[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(dibs[i].size());
  }
  for (const Bytes& dib : dibs) {
    out.insert(out.end(), dib.begin(), dib.end());
  }
  return out;
}

Image RenderIconImage(const IconImage& image) {
  Image out(image.Width, image.Height);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const std::size_t i = PixelIndex(x, y, image.Width);
      if (image.Transparent[i]) {
        out.At(x, y) = ((x / 2 + y / 2) % 2 == 0) ? Hex(0xC8C8C8) : Hex(0x989898);
      } else if (image.BitCount == 24) {
        out.At(x, y) = image.Colours.At(x, y);
      } else {
        out.At(x, y) = image.Palette[image.Indices[i]];
      }
    }
  }
  return out;
}

Bytes EncodePng(const Image& image) {
  Bytes raw;
  for (int y = 0; y < image.Height; ++y) {
    Put8(raw, 0);  // no filter
    for (int x = 0; x < image.Width; ++x) {
      const Rgb c = image.At(x, y);
      Put8(raw, c.R);
      Put8(raw, c.G);
      Put8(raw, c.B);
    }
  }
  Bytes zlib = {0x78, 0x01};
  constexpr std::size_t kMaxStored = 65535;
  std::size_t done = 0;
  do {
    const std::size_t length = std::min(kMaxStored, raw.size() - done);
    const bool last = done + length == raw.size();
    Put8(zlib, last ? 1U : 0U);
    Put16(zlib, static_cast<unsigned>(length));
    Put16(zlib, static_cast<unsigned>(~length) & 0xFFFFU);
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
                raw.begin() + static_cast<std::ptrdiff_t>(done + length));
    done += length;
  } while (done < raw.size());
  Put32BigEndian(zlib, Adler32(raw));

  Bytes header;
  Put32BigEndian(header, static_cast<std::uint32_t>(image.Width));
  Put32BigEndian(header, static_cast<std::uint32_t>(image.Height));
  Put8(header, 8);  // bits per channel
  Put8(header, 2);  // RGB
  Put8(header, 0);
  Put8(header, 0);
  Put8(header, 0);

  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutPngChunk(out, "IHDR", header);
  PutPngChunk(out, "IDAT", zlib);
  PutPngChunk(out, "IEND", {});
  return out;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace picgen
