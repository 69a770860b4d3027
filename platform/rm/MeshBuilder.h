#pragma once
// A mesh builder: faces with a colour each, a material and render flags. Meshes
// added to it are copied, so the builder keeps its faces when the mesh changes
// or goes.
#include "platform/rm/Material.h"
#include "platform/rm/Mesh.h"

namespace rm {

class MeshBuilder;

// One face of a builder, handed out by GetFace.
class Face : public Object {
 public:
  Face(MeshBuilder* builder, std::size_t index);
  const char* GetClassName() const override { return "Face"; }
  HRESULT SetColorRGB(float r, float g, float b);
  Color GetColor() const;
  std::size_t Index() const { return m_index; }

 private:
  Ptr<MeshBuilder> m_builder;
  std::size_t m_index;
};

class MeshBuilder : public Visual {
 public:
  MeshBuilder();
  const char* GetClassName() const override { return "Builder"; }

  HRESULT AddMesh(const Mesh* mesh);
  // Every face takes this colour.
  HRESULT SetColorRGB(float r, float g, float b);
  std::size_t GetFaceCount() const { return m_faceColors.size(); }
  std::size_t GetVertexCount() const { return m_geometry->VertexCount(); }
  HRESULT GetFace(std::size_t index, Face** face);
  HRESULT SetFaceColor(std::size_t index, Color color);
  Color GetFaceColor(std::size_t index) const;
  HRESULT SetMaterial(Material* material);
  Ptr<Material> GetMaterial() const { return m_material; }
  // Render flags (kRenderMode...).
  HRESULT Enable(DWORD renderFlags);
  DWORD GetEnable() const { return m_renderFlags; }
  HRESULT GetBox(Box* box) const;

  bool Snapshot(DrawSnapshot& out) const override;

 private:
  std::shared_ptr<const MeshGeometry> m_geometry;
  std::vector<Color> m_faceColors;
  Ptr<Material> m_material;
  DWORD m_renderFlags = kRenderModeDefault;
  std::uint64_t m_geometryVersion = 1;
  std::uint64_t m_colorVersion = 1;
};

}  // namespace rm
