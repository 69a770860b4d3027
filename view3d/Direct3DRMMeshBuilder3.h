#pragma once
// A mesh builder: the visual of a glyph. Its application data is this
// wrapper's address (how a pick finds the wrapper again) and its name
// "CDirect3DRMMeshBuilder3"; the wrapper must stay where it is while its
// builder can be picked. Colours, faces and render flags are set through the
// interface.
#include "view3d/Direct3DRM.h"

class CDirect3DRMMaterial;
class CDirect3DRMMesh;

class CDirect3DRMMeshBuilder3 : public CRmWrapper<rm::MeshBuilder> {
 public:
  BOOL Create();
  // Copies the mesh's faces into the builder.
  BOOL AddMesh(CDirect3DRMMesh* mesh);
  BOOL SetMaterial(CDirect3DRMMaterial* material);
};
