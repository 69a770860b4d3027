/*
 * Loads progressive meshes and textures and turns a mesh into the visual of a glyph. A progressive
 * mesh is created, loaded and set to a detail; a static mesh is taken from it, and a builder
 * copies that mesh's faces. Static meshes and builders carry their wrapper's address, so those
 * wrappers must not move.
 */
#include "view3d/Direct3DRMMaterial.h"
#include "view3d/Direct3DRMMesh.h"
#include "view3d/Direct3DRMMeshBuilder3.h"
#include "view3d/Direct3DRMProgressiveMesh.h"
#include "view3d/Direct3DRMTexture.h"

namespace {
// The resource type must match the one the program's meshes are stored under, or the lookup by
// name finds nothing.
const char kMeshType[] = "ProgressiveMesh";
const char kBitmapType[] = "BITMAP";
}  // namespace

BOOL CDirect3DRMProgressiveMesh::Create() {
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  rm::ProgressiveMesh* mesh = nullptr;
  return Take(engine->CreateProgressiveMesh(&mesh), mesh);
}

// Create must come first: loading fills the existing mesh and does not make one.
BOOL CDirect3DRMProgressiveMesh::LoadFromResource(const std::string& name) {
  if (!m_pInterface) return Check(rm::kBadObject);
  return Check(m_pInterface->LoadFromResource(name, kMeshType));
}

HRESULT CDirect3DRMProgressiveMesh::SetDetail(D3DVALUE detail) {
  if (!m_pInterface) return m_hr = rm::kBadObject;
  return m_hr = m_pInterface->SetDetail(detail);
}

// Lets many glyphs use one loaded shape at different details without loading the resource again.
CDirect3DRMProgressiveMesh* CDirect3DRMProgressiveMesh::Duplicate() {
  if (!m_pInterface) return nullptr;
  auto* copy = new CDirect3DRMProgressiveMesh;
  rm::ProgressiveMesh* duplicate = nullptr;
  // The result is recorded in this wrapper, not in the copy, so a caller that gets nullptr can ask
  // the source for the reason.
  if (!Check(m_pInterface->Duplicate(&duplicate))) {
    delete copy;
    return nullptr;
  }
  copy->Adopt(duplicate);
  return copy;
}

// The static mesh keeps the detail set at this moment; after a later SetDetail it has to be made
// again. The call goes to the mesh itself, so the engine is not asked for.
BOOL CDirect3DRMMesh::CreateFromProgressiveMesh(CDirect3DRMProgressiveMesh* mesh) {
  if (!mesh || !mesh->GetInterface()) return Check(rm::kBadObject);
  rm::Mesh* made = nullptr;
  if (!Take(mesh->GetInterface()->CreateMesh(&made), made)) return FALSE;
  m_pInterface->SetAppData(reinterpret_cast<std::uintptr_t>(this));
  m_pInterface->SetName("CDirect3DRMMesh");
  return TRUE;
}

BOOL CDirect3DRMMeshBuilder3::Create() {
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  rm::MeshBuilder* builder = nullptr;
  if (!Take(engine->CreateMeshBuilder(&builder), builder)) return FALSE;
  // Pick casts this value back to a wrapper pointer. It is set only after Take succeeded, since
  // m_pInterface is needed for it.
  m_pInterface->SetAppData(reinterpret_cast<std::uintptr_t>(this));
  m_pInterface->SetName("CDirect3DRMMeshBuilder3");
  return TRUE;
}

// Both wrappers must have been created; an empty one on either side gives kBadObject and adds
// nothing.
BOOL CDirect3DRMMeshBuilder3::AddMesh(CDirect3DRMMesh* mesh) {
  if (!m_pInterface || !mesh || !mesh->GetInterface()) return Check(rm::kBadObject);
  return Check(m_pInterface->AddMesh(mesh->GetInterface()));
}

BOOL CDirect3DRMMeshBuilder3::SetMaterial(CDirect3DRMMaterial* material) {
  if (!m_pInterface || !material || !material->GetInterface()) return Check(rm::kBadObject);
  return Check(m_pInterface->SetMaterial(material->GetInterface()));
}

BOOL CDirect3DRMTexture::LoadFromFile(const std::string& path) {
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  rm::Texture* texture = nullptr;
  return Take(engine->LoadTexture(path, &texture), texture);
}

// Differs from LoadFromFile only in the source: the name is looked up among the program's bitmap
// resources.
BOOL CDirect3DRMTexture::LoadFromResource(const std::string& name) {
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  rm::Texture* texture = nullptr;
  return Take(engine->LoadTextureFromResource(name, kBitmapType, &texture), texture);
}
