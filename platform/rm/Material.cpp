/*
 * Setters for material and light parameters; colours and power are stored as given, while cone
 * angles are tested first.
 */
#include "platform/rm/Light.h"
#include "platform/rm/Material.h"

namespace rm {

HRESULT Material::SetPower(float power) {
  m_params.power = power;
  return kOk;
}

HRESULT Material::SetSpecular(float r, float g, float b) {
  m_params.specular = {r, g, b};
  return kOk;
}

HRESULT Material::SetEmissive(float r, float g, float b) {
  m_params.emissive = {r, g, b};
  return kOk;
}

HRESULT Light::SetColorRGB(float r, float g, float b) {
  m_color = {r, g, b};
  return kOk;
}

HRESULT Light::SetUmbra(float angle) {
  // The negated comparison also refuses NaN, which fails every ordered comparison; zero is
  // accepted.
  if (!(angle >= 0)) return kBadValue;
  m_umbra = angle;
  return kOk;
}

HRESULT Light::SetPenumbra(float angle) {
  if (!(angle >= 0)) return kBadValue;
  m_penumbra = angle;
  return kOk;
}

}  // namespace rm
