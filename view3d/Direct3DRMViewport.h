#pragma once
// The viewport of a device, seen through a camera frame.
#include "view3d/Direct3DRM.h"

class CDirect3DRMDevice;
class CDirect3DRMFrame;
class CDirect3DRMMeshBuilder3;

class CDirect3DRMViewport : public CRmWrapper<rm::Viewport> {
 public:
  // Only while the wrapper holds no viewport (else FALSE, keeping the first).
  // The back clipping plane becomes 5000.0; front plane and field stay at
  // 1.0 and 0.5.
  BOOL Create(CDirect3DRMDevice* device, CDirect3DRMFrame* camera, int width, int height);
  BOOL Clear(DWORD flags);
  BOOL Render(CDirect3DRMFrame* frame);
  // The wrapper of the mesh builder seen at (x, y), or nullptr: the nearest
  // hit decides the frame, and of that frame's visuals the last mesh builder
  // listed gives its wrapper (its application data).
  CDirect3DRMMeshBuilder3* Pick(int x, int y);
};
