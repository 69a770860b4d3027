/*
 * Writes the levels one after another into a single binary file, behind a header with the magic,
 * the level count and the bounds. All numbers go through PutU32, which fixes the byte order
 * whatever the machine's own is. A reader depends on the exact order of these writes.
 */
#include "tools/glyphmesh/PmWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/rm/PmFormat.h"

namespace glyphmesh {
namespace {

void Put(std::ofstream& out, const void* data, std::size_t size) {
  out.write(static_cast<const char*>(data), std::streamsize(size));
}
void PutU32(std::ofstream& out, std::uint32_t v) {
  // Lowest byte first: 0x01020304 is written as 04 03 02 01.
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  Put(out, b, 4);
}
void PutF32(std::ofstream& out, float f) {
  std::uint32_t v;
  static_assert(sizeof v == sizeof f);
  // Copies the bit pattern rather than converting the value: 1.0f becomes 0x3F800000.
  std::memcpy(&v, &f, sizeof v);
  PutU32(out, v);
}

}  // namespace

bool WriteProgressiveMesh(const std::string& path, const std::vector<Level>& levels) {
  // One box around all levels, not one per level. Without vertices these start values are written
  // as they are.
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const Level& l : levels)
    for (std::size_t i = 0; i < l.mesh.positions.size(); ++i) {
      lo[i % 3] = std::min(lo[i % 3], l.mesh.positions[i]);
      hi[i % 3] = std::max(hi[i % 3], l.mesh.positions[i]);
    }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  Put(out, rm::pmformat::kMagic, sizeof rm::pmformat::kMagic);
  PutU32(out, static_cast<std::uint32_t>(levels.size()));
  for (float f : lo) PutF32(out, f);
  for (float f : hi) PutF32(out, f);
  for (const Level& l : levels) {
    PutF32(out, l.threshold);
    // The counts precede the arrays they size: three floats per vertex for positions and again for
    // normals, three indices per face.
    PutU32(out, static_cast<std::uint32_t>(l.mesh.positions.size() / 3));
    PutU32(out, static_cast<std::uint32_t>(l.mesh.FaceCount()));
    for (float f : l.mesh.positions) PutF32(out, f);
    for (float f : l.mesh.normals) PutF32(out, f);
    for (std::uint32_t i : l.mesh.indices) PutU32(out, i);
  }
  return static_cast<bool>(out);
}

}  // namespace glyphmesh
