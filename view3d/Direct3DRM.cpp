#include "view3d/Direct3DRM.h"

CDirect3DRM::CDirect3DRM() {
  rm::Engine* engine = nullptr;
  Take(rm::Direct3DRMCreate(&engine), engine);
}

void CDirect3DRM::SetAvailableForTesting(bool available) {
  ReleaseInterface();
  rm::Engine* engine = nullptr;
  if (available) Take(rm::Direct3DRMCreate(&engine), engine);
}

CDirect3DRM& GetDirect3DRM() {
  static CDirect3DRM global;
  return global;
}

namespace {
// Made before the application object starts, as the start-up expects.
[[maybe_unused]] CDirect3DRM& g_madeAtStart = GetDirect3DRM();
}  // namespace
