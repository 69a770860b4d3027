/*
 * Gathers copies of meshes into one geometry with a parallel list of colours, one entry per
 * triangle. Changes to faces raise a geometry or colour version, which Snapshot passes on with the
 * data. A Face stores a builder and an index and routes its calls back to that builder.
 */
#include "platform/rm/MeshBuilder.h"

namespace rm {

Face::Face(MeshBuilder* builder, std::size_t index) : m_builder(builder), m_index(index) {}

HRESULT Face::SetColorRGB(float r, float g, float b) { return m_builder->SetFaceColor(m_index, {r, g, b}); }

Color Face::GetColor() const { return m_builder->GetFaceColor(m_index); }

MeshBuilder::MeshBuilder() : m_geometry(std::make_shared<MeshGeometry>()) {}

HRESULT MeshBuilder::AddMesh(const Mesh* mesh) {
  if (!mesh) return kBadObject;
  const MeshGeometry& add = *mesh->Geometry();
  if (add.FaceCount() == 0) return kOk;
  // Works on a copy, because earlier snapshots may share the old geometry and must not see it
  // change.
  auto merged = std::make_shared<MeshGeometry>(*m_geometry);
  const auto base = static_cast<std::uint32_t>(merged->VertexCount());
  merged->positions.insert(merged->positions.end(), add.positions.begin(), add.positions.end());
  merged->normals.insert(merged->normals.end(), add.normals.begin(), add.normals.end());
  merged->indices.reserve(merged->indices.size() + add.indices.size());
  // Added indices count from the mesh's own first vertex, so they shift by the vertices already
  // present: with base 8, index 2 becomes 10.
  for (std::uint32_t i : add.indices) merged->indices.push_back(base + i);
  m_geometry = std::move(merged);
  // resize fills just the new tail, so existing faces keep their colours.
  m_faceColors.resize(m_geometry->FaceCount(), mesh->GetColor());
  ++m_geometryVersion;
  ++m_colorVersion;
  return kOk;
}

HRESULT MeshBuilder::SetColorRGB(float r, float g, float b) {
  for (Color& c : m_faceColors) c = {r, g, b};
  ++m_colorVersion;
  return kOk;
}

HRESULT MeshBuilder::GetFace(std::size_t index, Face** face) {
  if (!face) return kInvalidParams;
  if (index >= m_faceColors.size()) return kBadValue;
  // The Face takes a reference to this builder, which therefore lives at least as long as the
  // Face.
  return HandOut(MakeObject<Face>(this, index), face);
}

HRESULT MeshBuilder::SetFaceColor(std::size_t index, Color color) {
  if (index >= m_faceColors.size()) return kBadValue;
  m_faceColors[index] = color;
  ++m_colorVersion;
  return kOk;
}

Color MeshBuilder::GetFaceColor(std::size_t index) const {
  return index < m_faceColors.size() ? m_faceColors[index] : Color{};
}

HRESULT MeshBuilder::SetMaterial(Material* material) {
  m_material = Ptr<Material>(material);
  return kOk;
}

HRESULT MeshBuilder::Enable(DWORD renderFlags) {
  m_renderFlags = renderFlags;
  return kOk;
}

HRESULT MeshBuilder::GetBox(Box* box) const {
  if (!box) return kInvalidParams;
  *box = m_geometry->Bounds();
  return kOk;
}

bool MeshBuilder::Snapshot(DrawSnapshot& out) const {
  if (m_geometry->FaceCount() == 0) return false;
  out = DrawSnapshot{};
  out.geometry = m_geometry;
  out.geometryVersion = m_geometryVersion;
  out.colorVersion = m_colorVersion;
  out.faceColors = &m_faceColors;
  if (m_material) out.material = m_material->Params();
  const bool sorted = (m_renderFlags & kRenderModeSortedTransparency) != 0;
  const bool blended = (m_renderFlags & kRenderModeBlendedTransparency) != 0;
  // False just for sorted without blended; the default flags set both and are drawn. The method
  // still returns true, so picking sees the faces.
  out.drawn = !(sorted && !blended);
  return true;
}

}  // namespace rm
