#pragma once
// A drawing surface: the primary surface (the window), the back buffer or the
// Z-buffer. Callers copy with Blt and draw with GetDC/ReleaseDC through the
// interface.
#include "view3d/RmWrapper.h"

class CDirectDrawWindow;
class CDirectDrawClipper;

class CDirectDrawSurface : public CRmWrapper<rm::Surface> {
 public:
  // Detaches every attached surface, then releases.
  ~CDirectDrawSurface() override;
  BOOL Create(CDirectDrawWindow* window, DDSURFACEDESC* description);
  BOOL SetClipper(CDirectDrawClipper* clipper);
  BOOL GetSurfaceDesc(DDSURFACEDESC* description);
  BOOL AddAttachedSurface(CDirectDrawSurface* surface);
};
