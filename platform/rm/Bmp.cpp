/*
 * Decodes an uncompressed bitmap held in memory into an RGB32 image; LoadBmpFile only supplies the
 * bytes. The work follows the layout of the data: header, channel masks, palette, pixel rows, each
 * checked against the size before it is read. An offset moves past masks and palette as they are
 * found and marks the pixels when no file header does. Every failure leaves through Fail as a null
 * image.
 */
#include "platform/rm/Bmp.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/FileSystem.h"

namespace rm {
namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::int64_t kMaxSide = 16384;

// Built byte by byte, so neither the alignment of the data nor the byte order of the machine
// matters.
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

QImage Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return QImage();
}

// The 8-bit value of a channel under a bit mask.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  // Mask 0x00FF0000 gives shift 16 and max 255. A zero mask returns early, since the search for
  // its lowest set bit would not end.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    max = m >> shift;
  }
  int Value(std::uint32_t pixel) const {
    if (!mask) return 0;
    // Scales to 0..255 with rounding: with max 31, a raw 16 becomes (4080 + 15) / 31 = 132.
    return static_cast<int>((((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

}  // namespace

QImage DecodeBmp(const unsigned char* data, std::size_t size, std::string* error) {
  std::size_t base = 0;         // where the info header starts
  std::size_t pixelOffset = 0;  // from the start of the data; 0 = right after the palette
  // Without this signature the data is taken to begin with the info header itself.
  if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
    pixelOffset = U32(data + 10);
    base = 14;
  }
  // Twelve bytes are the whole of the short header and enough to read the size field of a longer
  // one.
  if (size < base + 12) return Fail(error, "truncated header");
  const std::uint32_t headerSize = U32(data + base);
  if (headerSize != 12 && headerSize < 40) return Fail(error, "unknown header");
  if (size < base + headerSize) return Fail(error, "truncated header");
  const unsigned char* h = data + base;

  std::int64_t width, height;
  unsigned bits;
  std::uint32_t compression = kRgb, colorsUsed = 0;
  std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  std::size_t paletteEntry = 4;
  if (headerSize == 12) {
    width = U16(h + 4);
    height = static_cast<std::int16_t>(U16(h + 6));
    bits = U16(h + 10);
    paletteEntry = 3;
  } else {
    width = static_cast<std::int32_t>(U32(h + 4));
    height = static_cast<std::int32_t>(U32(h + 8));
    bits = U16(h + 14);
    compression = U32(h + 16);
    colorsUsed = U32(h + 32);
  }
  std::size_t paletteStart = base + headerSize;
  if (compression == kBitFields) {
    if (bits != 32) return Fail(error, "bit fields need 32 bits per pixel");
    // Longer headers hold the masks themselves; after a shorter one they follow as 12 extra bytes,
    // which push the palette back.
    if (headerSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = U32(h + 40 + 4 * i);
    } else {
      if (size < paletteStart + 12) return Fail(error, "truncated masks");
      for (int i = 0; i < 3; ++i) masks[i] = U32(data + paletteStart + 4 * i);
      paletteStart += 12;
    }
  } else if (compression != kRgb) {
    return Fail(error, "compressed bitmaps are not read");
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return Fail(error, "unsupported depth");
  // A negative height marks rows stored from the top. In 64 bits even -2147483648 can be negated;
  // the size check then rejects it.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // Comes before the size arithmetic and bounds it: a row takes at most 16384 * 4 = 65536 bytes.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return Fail(error, "bad size");

  std::vector<QRgb> palette;
  if (bits <= 8) {
    // Zero stands for a full palette, and a count beyond what the depth can index is cut to that.
    std::size_t count = colorsUsed ? colorsUsed : (std::size_t(1) << bits);
    if (count > (std::size_t(1) << bits)) count = std::size_t(1) << bits;
    if (size < paletteStart + count * paletteEntry) return Fail(error, "truncated palette");
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* e = data + paletteStart + i * paletteEntry;
      palette.push_back(qRgb(e[2], e[1], e[0]));
    }
    paletteStart += count * paletteEntry;
  }
  if (pixelOffset == 0) pixelOffset = paletteStart;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
  // bytes.
  const std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
  // The offset is tested first, as the unsigned subtraction would wrap; dividing avoids a product
  // that could overflow.
  if (pixelOffset > size || (size - pixelOffset) / stride < std::size_t(height)) return Fail(error, "truncated pixels");

  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return Fail(error, "out of memory");
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (std::int64_t y = 0; y < height; ++y) {
    // The image is filled from the top, so bottom-up data is read from its last row backwards.
    const unsigned char* row = data + pixelOffset + std::size_t(topDown ? y : height - 1 - y) * stride;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (std::int64_t x = 0; x < width; ++x) {
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          const std::size_t bitPos = std::size_t(x) * bits;
          // Pixels fill a byte from its high bits down: at 4 bits, x = 3 gives bitPos 12, so byte
          // 1 with shift 0, the low half.
          const unsigned shift = 8 - bits - (bitPos % 8);
          const unsigned index = (row[bitPos / 8] >> shift) & ((1u << bits) - 1);
          // A short palette may leave indices without a colour; they turn black.
          out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
          break;
        }
        case 24: {
          const unsigned char* p = row + x * 3;
          out[x] = qRgb(p[2], p[1], p[0]);
          break;
        }
        case 32: {
          const std::uint32_t v = U32(row + x * 4);
          out[x] = qRgb(red.Value(v), green.Value(v), blue.Value(v));
          break;
        }
      }
    }
  }
  return image;
}

QImage LoadBmpFile(const std::string& path, std::string* error) {
  const std::optional<std::string> bytes = fsys::ReadWholeFile(path);
  if (!bytes) return Fail(error, "cannot open");
  return DecodeBmp(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(), error);
}

}  // namespace rm
