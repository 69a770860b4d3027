/*
 * Parses a binary mesh file into a list of detail levels and serves the level that fits the
 * current detail. The resource and file loaders fetch bytes and pass them to LoadFromMemory, which
 * parses them and keeps the result as shared, constant data. Counting, drawing and mesh creation
 * then go through CurrentLevel, which yields null until a load has succeeded.
 */
#include "platform/rm/ProgressiveMesh.h"

#include <cstring>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "platform/rm/PmFormat.h"

namespace rm {
namespace {

// Reads forward through a borrowed buffer that must outlive it. Values are copied byte for byte,
// so the host has to be little-endian like the format.
class Reader {
 public:
  Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Take(void* out, std::size_t n) {
    // m_pos never exceeds m_size, so this subtraction cannot wrap, whereas m_pos + n could
    // overflow for a huge n.
    if (m_size - m_pos < n) return false;
    std::memcpy(out, m_data + m_pos, n);
    m_pos += n;
    return true;
  }
  bool U32(std::uint32_t& v) { return Take(&v, sizeof v); }
  bool F32(float& v) { return Take(&v, sizeof v); }
  bool AtEnd() const { return m_pos == m_size; }

 private:
  const unsigned char* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

// Builds everything in a local result and moves it to out at the very end, so a failed parse
// leaves out untouched. The error pointer may be null.
bool ParseProgressiveMesh(const unsigned char* data, std::size_t size, PmData& out, std::string* error) {
  static_assert(sizeof(float) == 4, "the format stores 32-bit floats");
  Reader r(data, size);
  char magic[8];
  if (!r.Take(magic, sizeof magic) || std::memcmp(magic, pmformat::kMagic, sizeof magic) != 0)
    return Fail(error, "not a progressive mesh");
  std::uint32_t levels = 0;
  if (!r.U32(levels) || levels == 0 || levels > pmformat::kMaxLevels) return Fail(error, "bad level count");
  PmData result;
  float box[6];
  for (float& f : box)
    if (!r.F32(f)) return Fail(error, "truncated");
  result.box = {{box[0], box[1], box[2]}, {box[3], box[4], box[5]}};
  std::uint32_t lastFaces = 0;
  for (std::uint32_t l = 0; l < levels; ++l) {
    PmLevel level;
    std::uint32_t vertices = 0, faces = 0;
    if (!r.F32(level.threshold) || !r.U32(vertices) || !r.U32(faces)) return Fail(error, "truncated");
    // The negated form also refuses a NaN threshold. Thresholds 0, 0.5, 1 pass; 0, 0.5, 0.5 fail
    // because the third does not grow.
    if (l == 0 ? level.threshold != 0.0f
               : !(level.threshold > result.levels.back().threshold && level.threshold <= 1.0f))
      return Fail(error, "thresholds must start at 0 and grow up to 1");
    // Must come before the resizes, which allocate from these counts. At the limit of 4194304
    // vertices, the positions alone take 50331648 bytes.
    if (vertices > pmformat::kMaxVertices || faces > pmformat::kMaxFaces) return Fail(error, "too large");
    if (faces < lastFaces) return Fail(error, "face counts must not decrease");
    lastFaces = faces;
    auto g = std::make_shared<MeshGeometry>();
    g->positions.resize(std::size_t(vertices) * 3);
    g->normals.resize(std::size_t(vertices) * 3);
    g->indices.resize(std::size_t(faces) * 3);
    if (!r.Take(g->positions.data(), g->positions.size() * 4) || !r.Take(g->normals.data(), g->normals.size() * 4) ||
        !r.Take(g->indices.data(), g->indices.size() * 4))
      return Fail(error, "truncated");
    // Later code, such as the pick, uses these indices to address positions without a check, so
    // each has to be below the vertex count.
    for (std::uint32_t i : g->indices)
      if (i >= vertices) return Fail(error, "index out of range");
    level.geometry = std::move(g);
    result.levels.push_back(std::move(level));
  }
  if (!r.AtEnd()) return Fail(error, "trailing bytes");
  out = std::move(result);
  return true;
}

HRESULT ProgressiveMesh::LoadFromMemory(const unsigned char* data, std::size_t size) {
  // Loaded data is never replaced, as duplicates may share it; a failed load leaves m_data null,
  // so another attempt is possible.
  if (m_data) return kAlreadyInitialized;
  auto parsed = std::make_shared<PmData>();
  if (!ParseProgressiveMesh(data, size, *parsed, nullptr)) return kBadFile;
  m_data = std::move(parsed);
  return kOk;
}

HRESULT ProgressiveMesh::LoadFromResource(const std::string& name, const std::string& type) {
  if (m_data) return kAlreadyInitialized;
  auto bytes = FindResource(type, name);
  if (!bytes) return kNotFound;
  return LoadFromMemory(bytes->data(), bytes->size());
}

HRESULT ProgressiveMesh::LoadFromFile(const std::string& path) {
  // Tested before the read as well, so a loaded object answers kAlreadyInitialized even when the
  // path does not exist.
  if (m_data) return kAlreadyInitialized;
  const std::optional<std::string> bytes = fsys::ReadWholeFile(path);
  if (!bytes) return kFileNotFound;
  return LoadFromMemory(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
}

HRESULT ProgressiveMesh::SetDetail(float detail) {
  // The negated range test refuses NaN too, which would otherwise match no threshold in
  // CurrentLevel.
  if (!(detail >= 0.0f && detail <= 1.0f)) return kBadValue;
  m_detail = detail;
  return kOk;
}

// Thresholds grow, so the last match in the loop is the finest level allowed: with 0, 0.5 and 1, a
// detail of 0.7 picks the second level.
const PmLevel* ProgressiveMesh::CurrentLevel() const {
  if (!m_data) return nullptr;
  // The parser refuses a level count of zero, so front() exists whenever m_data is set.
  const PmLevel* chosen = &m_data->levels.front();
  for (const PmLevel& level : m_data->levels)
    if (level.threshold <= m_detail) chosen = &level;
  return chosen;
}

std::size_t ProgressiveMesh::GetFaceCount() const {
  const PmLevel* level = CurrentLevel();
  return level ? level->geometry->FaceCount() : 0;
}

std::size_t ProgressiveMesh::GetVertexCount() const {
  const PmLevel* level = CurrentLevel();
  return level ? level->geometry->VertexCount() : 0;
}

HRESULT ProgressiveMesh::Duplicate(ProgressiveMesh** out) const {
  if (!out) return kInvalidParams;
  if (!m_data) return kNotInitialized;
  auto copy = MakeObject<ProgressiveMesh>();
  // Copies the pointer, not the levels; a later SetDetail on either object leaves the other alone.
  copy->m_data = m_data;
  copy->m_detail = m_detail;
  return HandOut(std::move(copy), out);
}

HRESULT ProgressiveMesh::CreateMesh(Mesh** out) const {
  if (!out) return kInvalidParams;
  const PmLevel* level = CurrentLevel();
  if (!level) return kNotInitialized;
  // The mesh shares this level's geometry and keeps it when the detail changes afterwards.
  return HandOut(MakeObject<Mesh>(level->geometry), out);
}

HRESULT ProgressiveMesh::GetBox(Box* box) const {
  if (!box) return kInvalidParams;
  // The box comes from the file header and covers all levels, so it does not vary with the detail.
  if (!m_data) return kNotInitialized;
  *box = m_data->box;
  return kOk;
}

bool ProgressiveMesh::Snapshot(DrawSnapshot& out) const {
  const PmLevel* level = CurrentLevel();
  if (!level || level->geometry->FaceCount() == 0) return false;
  out = DrawSnapshot{};
  out.geometry = level->geometry;
  // The geometry pointer itself tells the level apart.
  out.geometryVersion = reinterpret_cast<std::uintptr_t>(level->geometry.get());
  // The class has no colour to change, so this version stays constant.
  out.colorVersion = 1;
  return true;
}

}  // namespace rm
