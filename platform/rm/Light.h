#pragma once
// A light: ambient, directional (along its frame's z axis) or spot (from its
// frame's origin along its z axis).
#include "platform/rm/Object.h"

namespace rm {

class Light : public Object {
 public:
  Light(LightType type, Color color) : m_type(type), m_color(color) {}
  const char* GetClassName() const override { return "Light"; }

  LightType GetType() const { return m_type; }
  HRESULT SetColorRGB(float r, float g, float b);
  Color GetColor() const { return m_color; }
  // Spot cones: full intensity inside the umbra, none outside the penumbra
  // (half-angles in radians).
  HRESULT SetUmbra(float angle);
  HRESULT SetPenumbra(float angle);
  float GetUmbra() const { return m_umbra; }
  float GetPenumbra() const { return m_penumbra; }

 private:
  LightType m_type;
  Color m_color;
  float m_umbra = 0.4f;
  float m_penumbra = 0.5f;
};

}  // namespace rm
