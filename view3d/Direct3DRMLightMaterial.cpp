/*
 * Creates lights and materials through the process-wide engine and hands each result to its
 * wrapper. When the engine did not start, both calls fail with kNotInitialized before asking for
 * anything.
 */
#include "view3d/Direct3DRMLight.h"
#include "view3d/Direct3DRMMaterial.h"

BOOL CDirect3DRMLight::Create(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  rm::Light* light = nullptr;
  return Take(engine->CreateLightRGB(type, red, green, blue, &light), light);
}

BOOL CDirect3DRMMaterial::Create(D3DVALUE power) {
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  rm::Material* material = nullptr;
  return Take(engine->CreateMaterial(power, &material), material);
}
