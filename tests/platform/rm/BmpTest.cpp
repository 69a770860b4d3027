// Bitmaps as the engine reads them for textures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FsPath.h"
#include "platform/Resources.h"
#include "platform/rm/Bmp.h"
#include "platform/rm/Engine.h"
#include "tests/support/TestEnv.h"

namespace {

// Members are filled by position in the case tables, so their order matters: {5, 3, 24} gives
// width, height and depth and leaves a file header, no compression and no palette.
struct BmpLayout {
  int width, height;  // height < 0: top-down
  int bits;
  bool fileHeader = true;
  // Only a header value: the pixels are stored uncompressed whatever it says. 3 also makes MakeBmp
  // write three colour masks, while 1 serves to have the bitmap refused.
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette = {};  // 0x00RRGGBB
};

void Put16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
// Low byte first. A negative height arrives here as its two's complement, so -3 is stored as FD FF
// FF FF.
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// A bitmap whose pixel (x, y), counted from the top, comes from `value`
// (a palette index, or 0x00RRGGBB for 24 and 32 bits).
template <class F>
std::string MakeBmp(const BmpLayout& layout, F value) {
  const int h = layout.height < 0 ? -layout.height : layout.height;
  // Rows are padded to a multiple of four bytes. Five pixels of 24 bits take 15 bytes and get a
  // stride of 16; thirteen pixels of 1 bit take two bytes and get 4.
  const int stride = ((layout.width * layout.bits + 31) / 32) * 4;
  // The zero fill is needed, not just tidy: the 1 and 4 bit cases below OR their bits into these
  // bytes. It also sets the row padding, and all pixels of a depth that has no case below.
  std::string pixels(std::size_t(stride) * h, '\0');
  for (int row = 0; row < h; ++row) {
    // With a height of 3, stored row 0 holds y = 2; with -3 it holds y = 0.
    const int y = layout.height < 0 ? row : h - 1 - row;  // stored bottom-up unless top-down
    unsigned char* p = reinterpret_cast<unsigned char*>(&pixels[std::size_t(row) * stride]);
    for (int x = 0; x < layout.width; ++x) {
      const std::uint32_t v = value(x, y);
      switch (layout.bits) {
        case 1:
          // The leftmost pixel is the highest bit: x = 9 goes to bit 6 of byte 1.
          p[x / 8] |= (v & 1) << (7 - x % 8);
          break;
        case 4:
          // An even x takes the high half of the byte, an odd x the low half.
          p[x / 2] |= (v & 15) << (x % 2 ? 0 : 4);
          break;
        case 8:
          p[x] = static_cast<unsigned char>(v);
          break;
        case 24:
          // Blue comes first in the file: 0x123456 is stored as 56 34 12.
          p[x * 3] = v & 0xFF, p[x * 3 + 1] = (v >> 8) & 0xFF, p[x * 3 + 2] = (v >> 16) & 0xFF;
          break;
        case 32:
          for (int i = 0; i < 4; ++i) p[x * 4 + i] = (v >> (8 * i)) & 0xFF;
          break;
      }
    }
  }
  std::string info;
  Put32(info, 40);
  Put32(info, std::uint32_t(layout.width));
  Put32(info, std::uint32_t(layout.height));
  Put16(info, 1);
  Put16(info, unsigned(layout.bits));
  Put32(info, layout.compression);
  Put32(info, std::uint32_t(pixels.size()));
  Put32(info, 2835);
  Put32(info, 2835);
  // The count has to be explicit because the palettes here are shorter than the depth allows, for
  // instance five colours at 8 bits. It tells a reader where the palette ends and the pixels
  // begin.
  Put32(info, std::uint32_t(layout.palette.size()));
  Put32(info, 0);
  // The masks stand between the 40 byte header and any palette, so they also move the start of the
  // pixels.
  if (layout.compression == 3)
    for (std::uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) Put32(info, m);
  for (std::uint32_t c : layout.palette) Put32(info, c);
  // Without the file header nothing states the pixel offset, so it has to be worked out from the
  // info header.
  if (!layout.fileHeader) return info + pixels;
  std::string file = "BM";
  Put32(file, std::uint32_t(14 + info.size() + pixels.size()));
  Put32(file, 0);
  // Offset of the pixels from the start of the file: 14 + 40 = 54 for a 24 bit image without masks
  // or palette.
  Put32(file, std::uint32_t(14 + info.size()));
  return file + info + pixels;
}

QImage Decode(const std::string& bytes, std::string* error = nullptr) {
  return rm::DecodeBmp(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), error);
}

TEST(Bmp, DecodesEveryUncompressedDepthTopToBottom) {
  const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  struct Case {
    const char* name;
    BmpLayout layout;
  } cases[] = {
      {"1 bit", {13, 5, 1, true, 0, {0x102030, 0xF0E0D0}}},
      {"4 bits", {7, 3, 4, true, 0, palette}},
      {"8 bits", {5, 4, 8, true, 0, palette}},
      {"24 bits", {5, 3, 24}},
      {"24 bits top-down", {6, -3, 24}},
      {"32 bits", {3, 2, 32}},
      {"32 bits with masks", {3, 2, 32, true, 3}},
      {"no file header", {4, 2, 24, false}},
  };
  for (const Case& c : cases) {
    // Neighbouring pixels differ and each colour channel depends differently on x and y, so
    // flipped rows or swapped channels show up. The largest products are 200, 140 and 140, so no
    // channel spills into the next.
    auto value = [&](int x, int y) -> std::uint32_t {
      if (c.layout.bits == 1) return (x + y) % 2;
      if (c.layout.bits <= 8) return (x + 2 * y) % palette.size();
      return std::uint32_t((x * 40) << 16 | (y * 70) << 8 | (x + y) * 20);
    };
    const QImage img = Decode(MakeBmp(c.layout, value));
    ASSERT_FALSE(img.isNull()) << c.name;
    EXPECT_EQ(img.width(), c.layout.width) << c.name;
    EXPECT_EQ(img.height(), std::abs(c.layout.height)) << c.name;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        std::uint32_t v = value(x, y);
        // For palette depths `value` gave an index, while the decoded image is compared by colour.
        if (c.layout.bits <= 8) v = c.layout.palette[v];
        // The mask drops the alpha byte, which the bitmap does not define.
        ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, v) << c.name << " at " << x << "," << y;
      }
  }
}

TEST(Bmp, RefusesWhatItCannotRead) {
  const BmpLayout ok{4, 4, 24};
  // 54 header bytes and four rows of 12. The truncated case below cuts ten bytes off the last
  // stored row and leaves the headers as they were.
  const std::string good = MakeBmp(ok, [](int, int) { return 0x123456u; });
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a bitmap", "hello world, this is no bitmap at all"},
      {"truncated pixels", good.substr(0, good.size() - 10)},
      {"compressed", MakeBmp({4, 4, 8, true, 1, {0}}, [](int, int) { return 0u; })},
      {"16 bits", MakeBmp({4, 4, 16}, [](int, int) { return 0u; })},
      {"zero width", MakeBmp({0, 4, 24}, [](int, int) { return 0u; })},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by an earlier one cannot pass for this one's.
    std::string why;
    EXPECT_TRUE(Decode(c.bytes, &why).isNull()) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

TEST(Bmp, TexturesLoadFromFilesAndFromTheBuiltInPictures) {
  rm::Ptr<rm::Engine> engine;
  {
    rm::Engine* e = nullptr;
    rm::Direct3DRMCreate(&e);
    engine = rm::Ptr<rm::Engine>::Adopt(e);
  }
  // A user's picture under a folder of Japanese text and a character CP932 lacks:
  // the engine is given the system's (CP932) path of it.
  const std::string fsPath = lumitest::MakeNonCp932TempDir() + "/picture.bmp";
  // Red on the left and blue on the right: reading the channels in the wrong order would turn
  // pixel (0, 0) blue.
  lumitest::WriteFile(fsPath, MakeBmp({8, 2, 24}, [](int x, int) { return x < 4 ? 0xFF0000u : 0x0000FFu; }));
  const std::string path = fsys::FromFsPath(fsPath);
  rm::Texture* t = nullptr;
  ASSERT_TRUE(Succeeded(engine->LoadTexture(path, &t)));
  auto texture = rm::Ptr<rm::Texture>::Adopt(t);
  EXPECT_EQ(texture->GetWidth(), 8);
  EXPECT_EQ(texture->Image().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  // t is only a slot for the result. The texture loaded above belongs to `texture`, so t can be
  // passed again.
  EXPECT_EQ(engine->LoadTexture(path + ".missing", &t), rm::kFileNotFound);

  // The mixed spellings require the lookup to ignore case.
  for (const char* name : {"IMAGE00", "image07", "Image03"}) {
    ASSERT_TRUE(Succeeded(engine->LoadTextureFromResource(name, "BITMAP", &t))) << name;
    auto picture = rm::Ptr<rm::Texture>::Adopt(t);
    EXPECT_EQ(picture->GetWidth() % 4, 0) << name;
    EXPECT_GE(picture->GetWidth(), 320) << name;
  }
  EXPECT_EQ(engine->LoadTextureFromResource("IMAGE08", "BITMAP", &t), rm::kNotFound);
}

TEST(Bmp, BuiltInPicturesAreDistinctSpaceScenes) {
  // Eight different pictures, mostly dark (space) but each with something bright in it.
  std::vector<QImage> pictures;
  for (int i = 0; i < 8; ++i) {
    const auto bytes = FindResource("BITMAP", "IMAGE0" + std::to_string(i));
    ASSERT_TRUE(bytes) << i;
    const QImage img = rm::DecodeBmp(bytes->data(), bytes->size());
    ASSERT_FALSE(img.isNull()) << i;
    EXPECT_EQ(img.size(), QSize(640, 480));
    long dark = 0, bright = 0;
    // Every fourth pixel both ways gives 160 * 120 = 19200 samples, enough for a rough count of
    // brightness.
    for (int y = 0; y < img.height(); y += 4)
      for (int x = 0; x < img.width(); x += 4) {
        const QRgb p = img.pixel(x, y);
        const int l = qGray(p);
        // A comparison adds 0 or 1. Greys from 60 to 160 count as neither dark nor bright.
        dark += l < 60;
        bright += l > 160;
      }
    EXPECT_GT(dark, 0) << i;
    EXPECT_GT(bright, 10) << i;
    // Each picture is compared with those before it, which covers all 28 pairs by the end.
    for (const QImage& other : pictures) EXPECT_NE(img, other) << i;
    pictures.push_back(img);
  }
}

}  // namespace
