/*
 * Turns the first image of an icon file held in memory into a 32-bit picture with transparency.
 * All size and format checks come before the pixel loop, so the loop indexes the bytes without
 * checks of its own. Input that fails a check gives a null QImage.
 */
#include "icon_resource.h"

#include <cstdint>

namespace mirnavo {
namespace {

// Reads an unsigned little-endian number by starting at its highest byte: 28 01 (hex) gives
// 0x0128. The caller must ensure that the bytes exist and number at most four.
std::uint32_t Little(const QByteArray& data, qsizetype at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

}  // namespace

QImage DecodePaletteIcon(const QByteArray& icon_file) {
  // Directory: reserved 0, type 1 (icon), count; then 16-byte entries.
  constexpr qsizetype kDirectory = 6, kEntry = 16, kInfoHeader = 40, kColours = 256;
  if (icon_file.size() < kDirectory + kEntry || Little(icon_file, 0, 2) != 0 ||
      Little(icon_file, 2, 2) != 1 || Little(icon_file, 4, 2) == 0)
    return {};
  const qsizetype offset = Little(icon_file, kDirectory + 12, 4);
  if (offset < 0 || icon_file.size() - offset < kInfoHeader + kColours * 4) return {};

  // The bitmap: a BITMAPINFOHEADER whose height counts the colour rows and the mask rows.
  const auto width = static_cast<std::int32_t>(Little(icon_file, offset + 4, 4));
  const auto doubled_height = static_cast<std::int32_t>(Little(icon_file, offset + 8, 4));
  // Reading the height as signed makes a negative one fail here. The limit of 256 also keeps the
  // row and size sums below small.
  if (Little(icon_file, offset, 4) != kInfoHeader || Little(icon_file, offset + 14, 2) != 8 ||
      Little(icon_file, offset + 16, 4) != 0 || width <= 0 || width > 256 || doubled_height <= 0 ||
      doubled_height % 2 != 0 || doubled_height / 2 > 256)
    return {};
  const int height = doubled_height / 2;
  // Both kinds of row are padded to four bytes: at width 33 a colour row takes 36 bytes and a mask
  // row, one bit a pixel, takes 8.
  const qsizetype colour_row = (width + 3) / 4 * 4;
  const qsizetype mask_row = (width + 31) / 32 * 4;
  const qsizetype colours = offset + kInfoHeader;
  const qsizetype pixels = colours + kColours * 4;
  const qsizetype mask = pixels + colour_row * height;
  if (icon_file.size() < mask + mask_row * height) return {};

  QRgb palette[kColours];
  for (int i = 0; i < kColours; ++i) {
    const qsizetype at = colours + 4 * i;  // blue, green, red, unused
    palette[i] = qRgb(static_cast<unsigned char>(icon_file[at + 2]),
                      static_cast<unsigned char>(icon_file[at + 1]),
                      static_cast<unsigned char>(icon_file[at]));
  }
  QImage image(width, height, QImage::Format_ARGB32);
  // Rows run bottom-up; a set mask bit leaves the pixel transparent.
  for (int y = 0; y < height; ++y) {
    const qsizetype row = height - 1 - y;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const auto mask_byte = static_cast<unsigned char>(icon_file[mask + row * mask_row + x / 8]);
      // The leftmost pixel is the byte's highest bit: x = 10 reads byte 1, shifted right by 5.
      const bool masked = (mask_byte >> (7 - x % 8) & 1) != 0;
      line[x] = masked
                    ? qRgba(0, 0, 0, 0)
                    : palette[static_cast<unsigned char>(icon_file[pixels + row * colour_row + x])];
    }
  }
  return image;
}

}  // namespace mirnavo
