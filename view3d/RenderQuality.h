#pragma once
// The render quality of the 3D settings: ShadingMode 0 Gouraud, else flat;
// lighting always on; ObjectMode 0 solid, else wireframe.
#include "view3d/D3DTypes.h"

inline D3DRMRENDERQUALITY RenderQualityFor(int shadingMode, int objectMode) {
  return (shadingMode == 0 ? D3DRMSHADE_GOURAUD : D3DRMSHADE_FLAT) | D3DRMLIGHT_ON |
         (objectMode == 0 ? D3DRMFILL_SOLID : D3DRMFILL_WIREFRAME);
}
