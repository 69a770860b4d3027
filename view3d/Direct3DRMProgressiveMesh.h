#pragma once
// A progressive mesh of the program's resources (type "ProgressiveMesh").
#include <string>

#include "view3d/Direct3DRM.h"

class CDirect3DRMProgressiveMesh : public CRmWrapper<rm::ProgressiveMesh> {
 public:
  BOOL Create();  // empty until loaded
  // The resource of that name (matched without regard to case).
  BOOL LoadFromResource(const std::string& name);
  // 0.0 (coarsest) .. 1.0 (all vertices).
  HRESULT SetDetail(D3DVALUE detail);
  // A new wrapper holding a duplicate that shares the loaded geometry and has
  // a detail of its own; the caller owns it. nullptr when this one holds
  // nothing or the duplicate fails.
  CDirect3DRMProgressiveMesh* Duplicate();
};
