#pragma once
// A static mesh made from a progressive mesh at its current detail. Its
// application data is this wrapper's address and its name "CDirect3DRMMesh".
#include "view3d/Direct3DRM.h"

class CDirect3DRMProgressiveMesh;

class CDirect3DRMMesh : public CRmWrapper<rm::Mesh> {
 public:
  BOOL CreateFromProgressiveMesh(CDirect3DRMProgressiveMesh* mesh);
};
