#include "view3d/Direct3DRMLight.h"
#include "view3d/Direct3DRMMaterial.h"

BOOL CDirect3DRMLight::Create(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  rm::Light* light = nullptr;
  if (!Check(engine->CreateLightRGB(type, red, green, blue, &light))) return FALSE;
  Adopt(light);
  return TRUE;
}

BOOL CDirect3DRMMaterial::Create(D3DVALUE power) {
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  rm::Material* material = nullptr;
  if (!Check(engine->CreateMaterial(power, &material))) return FALSE;
  Adopt(material);
  return TRUE;
}
