#pragma once
// The 3D device of a DirectDraw window: it renders into the window's back
// buffer (with its attached Z-buffer).
#include "view3d/Direct3DRM.h"

class CDirectDrawWindow;

class CDirect3DRMDevice : public CRmWrapper<rm::Device> {
 public:
  // Releases the device it holds, then makes one on the window's back buffer;
  // a GUID of nullptr lets the engine choose.
  BOOL CreateFromSurface(const GUID* guid, CDirectDrawWindow* window);
  int GetWidth() const;
  int GetHeight() const;
  // Shade mode | light mode | fill mode.
  BOOL SetQuality(D3DRMRENDERQUALITY quality);
  // Finishes the frame on the back buffer.
  HRESULT Update();
};
