#pragma once
// A frame of the scene. A reference frame of nullptr means the frame's own
// parent: positions, orientations, rotations and velocities are relative to
// the parent unless a frame is named.
#include "view3d/Direct3DRM.h"

class CDirect3DRMLight;
class CDirect3DRMMeshBuilder3;
class CDirect3DRMProgressiveMesh;

class CDirect3DRMFrame : public CRmWrapper<rm::Frame> {
 public:
  // A frame under parent's frame, or a new root for nullptr.
  BOOL Create(CDirect3DRMFrame* parent);

  // The setters and getters return the engine's result; the getters leave
  // their outputs alone when the wrapper holds no frame.
  HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, CDirect3DRMFrame* reference = nullptr);
  HRESULT SetOrientation(D3DVALUE dx, D3DVALUE dy, D3DVALUE dz, D3DVALUE ux, D3DVALUE uy, D3DVALUE uz,
                         CDirect3DRMFrame* reference = nullptr);
  HRESULT SetOrientation(const D3DVECTOR& direction, const D3DVECTOR& up, CDirect3DRMFrame* reference = nullptr);
  // theta in radians per millisecond: the scene moves by elapsed milliseconds.
  HRESULT SetRotation(D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta, CDirect3DRMFrame* reference = nullptr);
  // Without rotation velocity. TRUE whenever the wrapper holds a frame.
  BOOL SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, CDirect3DRMFrame* reference = nullptr);
  HRESULT GetPosition(D3DVECTOR& position, CDirect3DRMFrame* reference = nullptr);
  HRESULT GetOrientation(D3DVECTOR& direction, D3DVECTOR& up, CDirect3DRMFrame* reference = nullptr);

  BOOL AddChild(CDirect3DRMFrame* child);
  BOOL AddLight(CDirect3DRMLight* light);
  BOOL AddVisual(CDirect3DRMProgressiveMesh* mesh);
  BOOL AddVisual(CDirect3DRMMeshBuilder3* builder);

 private:
  static rm::Frame* Ref(CDirect3DRMFrame* reference) { return reference ? reference->GetInterface() : nullptr; }
};
