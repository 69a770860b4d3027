#pragma once
// The part of the 3D scene that survives every rebuild of the drawing surfaces:
// a root with an object frame for everything shown and a light frame with an
// ambient and a directional light. The rig's own frame is its root.
#include "view3d/Direct3DRMFrame.h"
#include "view3d/Direct3DRMLight.h"

class CSceneRig : public CDirect3DRMFrame {
 public:
  // Root without parent; object frame at the origin facing +z; light frame
  // turned along (1, -1, 1) with ambient 0.4 grey and directional 0.75 grey.
  CSceneRig();
  // Takes both frames out of the root, then releases them, the lights and the
  // root.
  ~CSceneRig() override;

  // Moves everything below the root by that many milliseconds.
  void Move(DWORD elapsedMs);
  BOOL AddObjectFrame(CDirect3DRMFrame* frame);
  CDirect3DRMFrame* GetLightFrame() { return &m_lightFrame; }
  CDirect3DRMFrame* GetObjectFrame() { return &m_objectFrame; }
  // No ambient light, the directional light at that grey (the ending fades
  // the scene with it).
  void SetLights(D3DVALUE intensity);

 private:
  // Declared so that they are released light frame, object frame, ambient,
  // directional, then the root.
  CDirect3DRMLight m_directional;
  CDirect3DRMLight m_ambient;
  CDirect3DRMFrame m_objectFrame;
  CDirect3DRMFrame m_lightFrame;
};
