#pragma once
// A progressive mesh: one shape at several levels of detail. Detail 0.0 shows
// the coarsest level, 1.0 all vertices; face counts never decrease with the
// detail. Duplicates share the loaded levels and keep a detail of their own.
#include <string>

#include "platform/rm/Mesh.h"

namespace rm {

struct PmLevel {
  float threshold = 0;
  std::shared_ptr<const MeshGeometry> geometry;
};

struct PmData {
  std::vector<PmLevel> levels;
  Box box;
};

// Reads the format of PmFormat.h; false (with a reason) for a damaged file.
bool ParseProgressiveMesh(const unsigned char* data, std::size_t size, PmData& out, std::string* error);

class ProgressiveMesh : public Visual {
 public:
  ProgressiveMesh() = default;
  const char* GetClassName() const override { return "ProgressiveMesh"; }

  // Loading fills an empty progressive mesh once.
  HRESULT LoadFromMemory(const unsigned char* data, std::size_t size);
  HRESULT LoadFromResource(const std::string& name, const std::string& type);
  HRESULT LoadFromFile(const std::string& path);  // path: system text (CP932)
  bool IsLoaded() const { return m_data != nullptr; }

  HRESULT SetDetail(float detail);  // 0.0 .. 1.0
  float GetDetail() const { return m_detail; }
  std::size_t GetFaceCount() const;    // at the current detail
  std::size_t GetVertexCount() const;  // at the current detail
  std::size_t GetLevelCount() const { return m_data ? m_data->levels.size() : 0; }

  HRESULT Duplicate(ProgressiveMesh** out) const;
  // A static mesh of the current detail.
  HRESULT CreateMesh(Mesh** out) const;
  HRESULT GetBox(Box* box) const;

  bool Snapshot(DrawSnapshot& out) const override;

 private:
  const PmLevel* CurrentLevel() const;

  std::shared_ptr<const PmData> m_data;
  float m_detail = 1.0f;
};

}  // namespace rm
