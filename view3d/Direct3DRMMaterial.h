#pragma once
// A material; callers set its specular colour through the interface.
#include "view3d/Direct3DRM.h"

class CDirect3DRMMaterial : public CRmWrapper<rm::Material> {
 public:
  BOOL Create(D3DVALUE power);  // the specular power
};
