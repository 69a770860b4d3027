#pragma once
// A light; callers change its colour through the interface (SetColorRGB).
#include "view3d/Direct3DRM.h"

class CDirect3DRMLight : public CRmWrapper<rm::Light> {
 public:
  // Colour components 0.0 .. 1.0.
  BOOL Create(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue);
};
