// Turns a text pixel map into a bitmap (.bmp, 24 bits, transparent pixels in the
// mask colour 0xC0C0C0 that toolbars take for transparent) or an icon (.ico, 32 bits
// with alpha). The images of one map are laid side by side.
//
//   pixelmap <map.txt> <out.bmp|out.ico>
//
// The map:
//   # a comment
//   size <width> <height>          every image of the map has this size
//   colour <char> <RRGGBB>         a palette entry; "." is always transparent
//   image                          then <height> rows of <width> palette characters
//   mirror <n>                     image n (0-based) flipped left to right
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Six hex digits reach 0xFFFFFF at most, so a value with the top byte set cannot clash with one.
constexpr std::uint32_t kTransparent = 0xFF000000u;  // not a colour of the palette
constexpr std::uint32_t kMaskColour = 0xC0C0C0u;

struct PixelMap {
  int width = 0, height = 0;
  std::vector<std::vector<std::uint32_t>> images;  // each width*height, 0xRRGGBB or kTransparent
};

std::runtime_error Error(const std::string& file, int line, const std::string& what) {
  return std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

// Works line by line in two states: while the current image lacks rows, a line is pixels;
// otherwise it is a keyword, a comment or blank. Pixels are resolved to colours at once, so the
// palette is not needed afterwards.
PixelMap Read(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  PixelMap map;
  std::map<char, std::uint32_t> palette{{'.', kTransparent}};
  std::string line;
  int lineNo = 0;
  std::vector<std::uint32_t>* image = nullptr;
  int rows = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // A carriage return left over from CRLF line ends would make each row one pixel too wide.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tested before comments and blank lines, so a row may begin with '#' if the palette has that
    // character, and an empty line inside an image is an error.
    if (image && rows < map.height) {
      if (static_cast<int>(line.size()) != map.width)
        throw Error(path, lineNo,
                    "row of " + std::to_string(line.size()) + " pixels, expected " + std::to_string(map.width));
      for (char c : line) {
        auto it = palette.find(c);
        if (it == palette.end()) throw Error(path, lineNo, std::string("no colour for '") + c + "'");
        image->push_back(it->second);
      }
      ++rows;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "size") {
      if (!(words >> map.width >> map.height) || map.width <= 0 || map.height <= 0)
        throw Error(path, lineNo, "bad size");
    } else if (keyword == "colour") {
      char c;
      std::string hex;
      // Extraction skips white space, so a space cannot be a palette character. "." is refused to
      // keep it transparent.
      if (!(words >> c >> hex) || hex.size() != 6 || c == '.') throw Error(path, lineNo, "bad colour");
      // Defining a character again affects only the rows that follow, as earlier pixels already
      // hold their colour.
      palette[c] = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    } else if (keyword == "image") {
      if (map.width == 0) throw Error(path, lineNo, "image before size");
      map.images.emplace_back();
      // Growing the vector can move its elements, so the pointer is taken afresh after each new
      // image. The mirror branch grows it too and clears the pointer.
      image = &map.images.back();
      rows = 0;
    } else if (keyword == "mirror") {
      std::size_t n;
      // Only images already read can be mirrored, earlier mirrors included.
      if (!(words >> n) || n >= map.images.size()) throw Error(path, lineNo, "bad mirror");
      // Built apart from map.images, then appended. In a map 16 wide, column 0 takes column 15 and
      // column 15 takes column 0.
      std::vector<std::uint32_t> flipped(map.images[n].size());
      for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
          flipped[y * map.width + x] = map.images[n][y * map.width + (map.width - 1 - x)];
      map.images.push_back(std::move(flipped));
      image = nullptr;
    } else {
      throw Error(path, lineNo, "unknown keyword " + keyword);
    }
  }
  // The input ended while rows were still due; the check in the loop sees only lines that exist.
  if (image && rows < map.height) throw Error(path, lineNo, "image cut short");
  if (map.images.empty()) throw std::runtime_error(path + ": no image");
  return map;
}

// Low byte first, as both bitmap and icon files want; Put32 builds on it by writing the low half
// first.
void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The strip: all images side by side, as 0xAARRGGBB rows from the top.
std::vector<std::uint32_t> Strip(const PixelMap& map, int* width) {
  *width = map.width * static_cast<int>(map.images.size());
  std::vector<std::uint32_t> px(static_cast<std::size_t>(*width) * map.height);
  for (std::size_t i = 0; i < map.images.size(); ++i)
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x) {
        std::uint32_t c = map.images[i][y * map.width + x];
        // Image i begins i * map.width columns in: at width 16, column 3 of image 2 lands in
        // column 35. The transparent test has to come before alpha is added, because kTransparent
        // has the same bits as opaque black.
        px[y * *width + i * map.width + x] = c == kTransparent ? 0u : (0xFF000000u | c);
      }
  return px;
}

// The 40-byte header shared by both formats. A positive height means the bottom row comes first,
// so Bmp and Ico write their rows from the last to the first.
void PutInfoHeader(std::string& out, int width, int height, int bits, std::uint32_t imageBytes) {
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bits));
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
}

std::string Bmp(const PixelMap& map) {
  int width;
  std::vector<std::uint32_t> px = Strip(map, &width);
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
  const int stride = (width * 3 + 3) & ~3;
  const std::uint32_t imageBytes = static_cast<std::uint32_t>(stride * map.height);
  std::string out = "BM";
  Put32(out, 14 + 40 + imageBytes);
  Put32(out, 0);
  // Pixels start at byte 54, right after the two headers, since 24-bit colour has no palette.
  Put32(out, 14 + 40);
  PutInfoHeader(out, width, map.height, 24, imageBytes);
  for (int y = map.height - 1; y >= 0; --y) {  // bottom-up
    std::string row;
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = px[y * width + x];
      // This format carries no alpha here, so an opaque pixel painted 0xC0C0C0 ends up the same as
      // a transparent one.
      if ((c >> 24) == 0) c = kMaskColour;
      // Blue, green, red is the byte order of a 24-bit bitmap.
      row += static_cast<char>(c & 0xFF);
      row += static_cast<char>((c >> 8) & 0xFF);
      row += static_cast<char>((c >> 16) & 0xFF);
    }
    row.resize(stride, '\0');
    out += row;
  }
  return out;
}

// Makes a single icon image of the whole strip: a 6-byte directory, one 16-byte entry, then a
// bitmap without file header whose colour rows are followed by a 1-bit mask.
std::string Ico(const PixelMap& map) {
  int width;
  std::vector<std::uint32_t> px = Strip(map, &width);
  // The directory has one byte for each dimension; 256 is the largest it can express, stored as 0
  // below.
  if (width > 256 || map.height > 256) throw std::runtime_error("icon larger than 256 pixels");
  // One bit a pixel, rows padded to 32 bits: 16 pixels take 4 bytes, 48 take 8.
  const int maskStride = ((width + 31) / 32) * 4;
  const std::uint32_t colourBytes = static_cast<std::uint32_t>(width * 4 * map.height);
  const std::uint32_t maskBytes = static_cast<std::uint32_t>(maskStride * map.height);
  std::string dib;
  // In an icon the height counts colour and mask rows together, so 32 rows are declared as 64.
  PutInfoHeader(dib, width, map.height * 2, 32, colourBytes + maskBytes);
  for (int y = map.height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) Put32(dib, px[y * width + x]);  // BGRA in memory order
  for (int y = map.height - 1; y >= 0; --y) {
    std::string row(maskStride, '\0');
    // A set bit marks a transparent pixel, the leftmost in the high bit: x = 10 sets 0x20 in byte
    // 1.
    for (int x = 0; x < width; ++x)
      if ((px[y * width + x] >> 24) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    dib += row;
  }
  std::string out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, 1);  // one image
  out += static_cast<char>(width == 256 ? 0 : width);
  out += static_cast<char>(map.height == 256 ? 0 : map.height);
  out += '\0';  // no palette
  out += '\0';
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, static_cast<std::uint32_t>(dib.size()));
  // The bitmap begins at byte 22, after the directory and its one entry.
  Put32(out, 6 + 16);
  return out + dib;
}

// Case matters: "out.BMP" does not end in ".bmp" and is refused by main.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pixelmap <map.txt> <out.bmp|out.ico>\n";
    return 2;
  }
  try {
    const std::string out = argv[2];
    PixelMap map = Read(argv[1]);
    std::string bytes;
    if (EndsWith(out, ".bmp"))
      bytes = Bmp(map);
    else if (EndsWith(out, ".ico"))
      bytes = Ico(map);
    else
      throw std::runtime_error("output must end in .bmp or .ico");
    // Opened only once all bytes are built, so a faulty map or a wrong ending leaves an existing
    // output untouched.
    std::ofstream f(out, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + out);
  } catch (const std::exception& e) {
    std::cerr << "pixelmap: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
