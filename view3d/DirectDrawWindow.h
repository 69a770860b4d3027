#pragma once
// The drawing surfaces of one window: the primary surface with a clipper
// bound to the window, an off-screen back buffer the 3D device renders into,
// and a 16-bit Z-buffer attached to the back buffer. Rebuilt whole on every
// resize; surfaces are never resized in place.
#include "view3d/DirectDrawClipper.h"
#include "view3d/DirectDrawSurface.h"

class CDirectDrawWindow {
 public:
  CDirectDrawWindow() = default;
  // ReleaseSurfaces, then the DirectDraw object.
  virtual ~CDirectDrawWindow();
  CDirectDrawWindow(const CDirectDrawWindow&) = delete;
  CDirectDrawWindow& operator=(const CDirectDrawWindow&) = delete;

  // The DirectDraw object of the display; TRUE at once when it exists.
  BOOL Create();
  // All surfaces for a window of that client size; hardware puts the back
  // buffer and the Z-buffer in video memory, else in system memory.
  BOOL Setup(HWND window, int width, int height, BOOL hardware);
  // Primary, back buffer, Z-buffer, clipper, in this order. Always TRUE.
  BOOL ReleaseSurfaces();

  rm::DirectDraw* GetDirectDraw() const { return m_pDD; }
  CDirectDrawSurface* GetPrimary() const { return m_pPrimary; }
  CDirectDrawSurface* GetBackBuffer() const { return m_pBackBuffer; }
  CDirectDrawSurface* GetZBuffer() const { return m_pZBuffer; }
  CDirectDrawClipper* GetClipper() const { return m_pClipper; }
  HRESULT GetLastResult() const { return m_hr; }

 private:
  CDirectDrawClipper* m_pClipper = nullptr;
  CDirectDrawSurface* m_pPrimary = nullptr;
  CDirectDrawSurface* m_pBackBuffer = nullptr;
  CDirectDrawSurface* m_pZBuffer = nullptr;
  rm::DirectDraw* m_pDD = nullptr;
  HRESULT m_hr = 0;
};
