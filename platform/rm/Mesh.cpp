/*
 * Pairs a shared, fixed geometry with one changeable colour and hands both out through Snapshot.
 */
#include "platform/rm/Mesh.h"

namespace rm {

Mesh::Mesh(std::shared_ptr<const MeshGeometry> geometry) : m_geometry(std::move(geometry)) {
  // A null geometry becomes an empty one, so the other methods can dereference it unchecked.
  if (!m_geometry) m_geometry = std::make_shared<MeshGeometry>();
}

HRESULT Mesh::SetColorRGB(float r, float g, float b) {
  m_color = {r, g, b};
  ++m_colorVersion;
  return kOk;
}

HRESULT Mesh::GetBox(Box* box) const {
  if (!box) return kInvalidParams;
  *box = m_geometry->Bounds();
  return kOk;
}

bool Mesh::Snapshot(DrawSnapshot& out) const {
  if (m_geometry->FaceCount() == 0) return false;
  out = DrawSnapshot{};
  out.geometry = m_geometry;
  out.geometryVersion = 1;
  out.colorVersion = m_colorVersion;
  out.color = m_color;
  return true;
}

}  // namespace rm
