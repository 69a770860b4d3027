#pragma once
// A texture: a background picture. May be loaded on a worker thread.
#include <string>

#include "view3d/Direct3DRM.h"

class CDirect3DRMTexture : public CRmWrapper<rm::Texture> {
 public:
  // A bitmap file; the path is system text (CP932).
  BOOL LoadFromFile(const std::string& path);
  // A bitmap resource of the program ("IMAGE00" .. "IMAGE07", any case).
  BOOL LoadFromResource(const std::string& name);
};
