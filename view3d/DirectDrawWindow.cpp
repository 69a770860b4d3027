/*
 * Builds and tears down the DirectDraw surfaces of one window. Create makes the DirectDraw object
 * once; Setup then drops the old surfaces and makes the primary surface, back buffer, clipper and
 * Z-buffer in turn, each step relying on the earlier ones. A failing step copies the wrapper's
 * result into m_hr before that wrapper may be deleted.
 */
#include "view3d/DirectDrawWindow.h"

namespace {

// Emptying the pointer lets ReleaseSurfaces run repeatedly, since deleting nullptr does nothing.
template <class T>
void DeleteAndEmpty(T*& p) {
  delete p;
  p = nullptr;
}

DDSURFACEDESC EmptyDescription() {
  DDSURFACEDESC d{};
  // DirectDraw checks the size member to recognise the structure, so it must be set before any
  // call.
  d.size = sizeof(DDSURFACEDESC);
  return d;
}

}  // namespace

CDirectDrawSurface::~CDirectDrawSurface() {
  // A null surface means all attached ones. ReleaseSurfaces deletes the back buffer before the
  // Z-buffer, so the two are parted here while both still exist.
  if (m_pInterface) m_pInterface->DeleteAttachedSurface(0, nullptr);
}

BOOL CDirectDrawSurface::Create(CDirectDrawWindow* window, DDSURFACEDESC* description) {
  if (!window || !window->GetDirectDraw()) return Check(rm::kBadObject);
  rm::Surface* surface = nullptr;
  return Take(window->GetDirectDraw()->CreateSurface(description, &surface), surface);
}

BOOL CDirectDrawSurface::SetClipper(CDirectDrawClipper* clipper) {
  if (!m_pInterface || !clipper || !clipper->GetInterface()) return Check(rm::kBadObject);
  return Check(m_pInterface->SetClipper(clipper->GetInterface()));
}

BOOL CDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* description) {
  if (!m_pInterface) return Check(rm::kBadObject);
  return Check(m_pInterface->GetSurfaceDesc(description));
}

BOOL CDirectDrawSurface::AddAttachedSurface(CDirectDrawSurface* surface) {
  if (!m_pInterface || !surface || !surface->GetInterface()) return Check(rm::kBadObject);
  return Check(m_pInterface->AddAttachedSurface(surface->GetInterface()));
}

BOOL CDirectDrawClipper::Create(CDirectDrawWindow* window, HWND hwnd) {
  if (!window || !window->GetDirectDraw()) return Check(rm::kBadObject);
  rm::Clipper* clipper = nullptr;
  if (!Take(window->GetDirectDraw()->CreateClipper(0, &clipper), clipper)) return FALSE;
  // If binding to the window fails, the wrapper still holds the clipper; Setup deletes it then.
  return Check(m_pInterface->SetHWnd(0, hwnd));
}

CDirectDrawWindow::~CDirectDrawWindow() {
  // The surfaces were made by m_pDD, so they go before it is released.
  ReleaseSurfaces();
  if (m_pDD) m_pDD->Release();
}

BOOL CDirectDrawWindow::Create() {
  if (m_pDD) return TRUE;
  rm::DirectDraw* dd = nullptr;
  m_hr = rm::DirectDrawCreate(&dd);
  if (Failed(m_hr)) return FALSE;
  m_hr = dd->Initialize(nullptr);
  if (Failed(m_hr)) {
    dd->Release();
    return FALSE;
  }
  // Stored only once initialised: after a failure m_pDD stays null and a later call tries again.
  m_pDD = dd;
  return TRUE;
}

BOOL CDirectDrawWindow::ReleaseSurfaces() {
  DeleteAndEmpty(m_pPrimary);
  DeleteAndEmpty(m_pBackBuffer);
  DeleteAndEmpty(m_pZBuffer);
  DeleteAndEmpty(m_pClipper);
  return TRUE;
}

BOOL CDirectDrawWindow::Setup(HWND window, int width, int height, BOOL hardware) {
  // Runs before the m_pDD test, so even a refused call leaves no surfaces.
  ReleaseSurfaces();
  if (!m_pDD) return FALSE;
  m_hr = m_pDD->SetCooperativeLevel(window, DDSCL_NORMAL);  // not tested: the steps go on

  DDSURFACEDESC primary = EmptyDescription();
  primary.flags = DDSD_CAPS;
  primary.caps = DDSCAPS_PRIMARYSURFACE;
  m_pPrimary = new CDirectDrawSurface;
  if (!m_pPrimary->Create(this, &primary)) {
    m_hr = m_pPrimary->GetLastResult();
    DeleteAndEmpty(m_pPrimary);
    return FALSE;
  }

  const DWORD memory = hardware ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
  DDSURFACEDESC back = EmptyDescription();
  back.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  // A negative size becomes 0; cast directly, -1 would turn into 4294967295.
  back.width = width > 0 ? static_cast<DWORD>(width) : 0;
  back.height = height > 0 ? static_cast<DWORD>(height) : 0;
  back.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | memory;
  m_pBackBuffer = new CDirectDrawSurface;
  if (!m_pBackBuffer->Create(this, &back)) {
    m_hr = m_pBackBuffer->GetLastResult();
    DeleteAndEmpty(m_pBackBuffer);
    DeleteAndEmpty(m_pPrimary);
    return FALSE;
  }

  m_pClipper = new CDirectDrawClipper;
  if (!m_pClipper->Create(this, window)) {
    m_hr = m_pClipper->GetLastResult();
    DeleteAndEmpty(m_pClipper);
    return FALSE;
  }
  // Confines copies to the screen to the window. On failure here the surfaces stay held until the
  // next ReleaseSurfaces.
  if (!m_pPrimary->SetClipper(m_pClipper)) {
    m_hr = m_pPrimary->GetLastResult();
    return FALSE;
  }

  // The Z-buffer takes the back buffer's own size.
  DDSURFACEDESC z = EmptyDescription();
  if (!m_pBackBuffer->GetSurfaceDesc(&z)) {
    m_hr = m_pBackBuffer->GetLastResult();
    return FALSE;
  }
  // Flags and caps from the back buffer are replaced, while width and height stay: a 640 by 480
  // back buffer gets a 640 by 480 Z-buffer.
  z.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_ZBUFFERBITDEPTH;
  // The Z-buffer goes into the same kind of memory as the back buffer it is attached to.
  z.caps = DDSCAPS_ZBUFFER | memory;
  z.zBufferBitDepth = 16;
  m_pZBuffer = new CDirectDrawSurface;
  if (!m_pZBuffer->Create(this, &z)) {
    m_hr = m_pZBuffer->GetLastResult();
    DeleteAndEmpty(m_pZBuffer);
    DeleteAndEmpty(m_pPrimary);
    DeleteAndEmpty(m_pBackBuffer);
    return FALSE;
  }
  // The device is made from the back buffer alone and finds its depth buffer through this
  // attachment.
  if (!m_pBackBuffer->AddAttachedSurface(m_pZBuffer)) {
    m_hr = m_pBackBuffer->GetLastResult();
    return FALSE;
  }
  return TRUE;
}
