#pragma once
// A static mesh: triangles in one colour, as a progressive mesh makes them at
// its current detail.
#include "platform/rm/Visual.h"

namespace rm {

class Mesh : public Visual {
 public:
  explicit Mesh(std::shared_ptr<const MeshGeometry> geometry);
  const char* GetClassName() const override { return "Mesh"; }

  HRESULT SetColorRGB(float r, float g, float b);
  Color GetColor() const { return m_color; }
  std::size_t GetFaceCount() const { return m_geometry->FaceCount(); }
  std::size_t GetVertexCount() const { return m_geometry->VertexCount(); }
  HRESULT GetBox(Box* box) const;
  const std::shared_ptr<const MeshGeometry>& Geometry() const { return m_geometry; }

  bool Snapshot(DrawSnapshot& out) const override;

 private:
  std::shared_ptr<const MeshGeometry> m_geometry;
  Color m_color;
  std::uint64_t m_colorVersion = 1;
};

}  // namespace rm
