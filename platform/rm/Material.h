#pragma once
// The surface of a visual's faces: specular highlight and emission. The diffuse
// colour is the face's own colour.
#include "platform/rm/Visual.h"

namespace rm {

class Material : public Object {
 public:
  explicit Material(float power) { m_params.power = power; }
  const char* GetClassName() const override { return "Material"; }

  HRESULT SetPower(float power);
  float GetPower() const { return m_params.power; }
  HRESULT SetSpecular(float r, float g, float b);
  Color GetSpecular() const { return m_params.specular; }
  HRESULT SetEmissive(float r, float g, float b);
  Color GetEmissive() const { return m_params.emissive; }

  const MaterialParams& Params() const { return m_params; }

 private:
  MaterialParams m_params;
};

}  // namespace rm
