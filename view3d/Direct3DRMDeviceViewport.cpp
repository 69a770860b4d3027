/*
 * Binds a 3D device to a window's back buffer, looks at the scene through a camera frame and turns
 * a screen point back into a glyph's wrapper. The window's surfaces must exist before the device,
 * and the device and camera before the viewport. An empty wrapper answers with a failure, 0 or
 * nullptr and never reaches the engine.
 */
#include <cstring>

#include "view3d/Direct3DRMDevice.h"
#include "view3d/Direct3DRMFrame.h"
#include "view3d/Direct3DRMMeshBuilder3.h"
#include "view3d/Direct3DRMViewport.h"
#include "view3d/DirectDrawWindow.h"

// The old device goes first, so a failed call leaves the wrapper empty instead of tied to earlier
// surfaces.
BOOL CDirect3DRMDevice::CreateFromSurface(const GUID* guid, CDirectDrawWindow* window) {
  ReleaseInterface();
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  // CDirectDrawWindow::Setup must have made the back buffer by now. The tests run from the outside
  // in, so each pointer is known before the next is read through it.
  if (!window || !window->GetDirectDraw() || !window->GetBackBuffer() || !window->GetBackBuffer()->GetInterface())
    return Check(rm::kNoSurface);
  rm::Device* device = nullptr;
  return Take(engine->CreateDeviceFromSurface(guid, window->GetDirectDraw(), window->GetBackBuffer()->GetInterface(), 0,
                                              &device),
              device);
}

int CDirect3DRMDevice::GetWidth() const { return m_pInterface ? m_pInterface->GetWidth() : 0; }
int CDirect3DRMDevice::GetHeight() const { return m_pInterface ? m_pInterface->GetHeight() : 0; }

BOOL CDirect3DRMDevice::SetQuality(D3DRMRENDERQUALITY quality) {
  if (!m_pInterface) return Check(rm::kBadObject);
  return Check(m_pInterface->SetQuality(quality));
}

HRESULT CDirect3DRMDevice::Update() {
  if (!m_pInterface) return m_hr = rm::kBadObject;
  return m_hr = m_pInterface->Update();
}

BOOL CDirect3DRMViewport::Create(CDirect3DRMDevice* device, CDirect3DRMFrame* camera, int width, int height) {
  // A refused second call leaves m_hr as it was, so only the FALSE tells of it.
  if (m_pInterface) return FALSE;
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  if (!device || !device->GetInterface() || !camera || !camera->GetInterface()) return Check(rm::kBadObject);
  rm::Viewport* viewport = nullptr;
  if (!Take(engine->CreateViewport(device->GetInterface(), camera->GetInterface(), 0, 0, width, height, &viewport),
            viewport))
    return FALSE;
  m_pInterface->SetBack(5000.0f);
  return TRUE;
}

BOOL CDirect3DRMViewport::Clear(DWORD flags) {
  if (!m_pInterface) return FALSE;
  return Check(m_pInterface->Clear(flags));
}

BOOL CDirect3DRMViewport::Render(CDirect3DRMFrame* frame) {
  if (!m_pInterface || !frame || !frame->GetInterface()) return Check(rm::kBadObject);
  return Check(m_pInterface->Render(frame->GetInterface()));
}

CDirect3DRMMeshBuilder3* CDirect3DRMViewport::Pick(int x, int y) {
  if (!m_pInterface) return nullptr;
  rm::PickedArray* raw = nullptr;
  if (!Check(m_pInterface->Pick(x, y, &raw))) return nullptr;
  // Adopting the array releases it on every return below. It must outlive nearest, which refers
  // into it.
  const auto picked = rm::Ptr<rm::PickedArray>::Adopt(raw);
  if (picked->GetSize() == 0) return nullptr;
  const rm::PickRecord& nearest = picked->Get(0);
  if (nearest.frames.empty()) return nullptr;
  // The frames run from the outermost down to the one holding the hit visual, so the last is
  // searched.
  const rm::Frame* holder = nearest.frames.back().Get();
  CDirect3DRMMeshBuilder3* found = nullptr;
  for (const rm::Ptr<rm::Visual>& visual : holder->GetVisuals()) {
    const auto* builder = dynamic_cast<const rm::MeshBuilder*>(visual.Get());
    if (!builder || std::strcmp(builder->GetClassName(), "Builder") != 0) continue;
    // Reverses the cast in CDirect3DRMMeshBuilder3::Create. There is no break: with builders A and
    // B listed in that order, B's wrapper is returned.
    found = reinterpret_cast<CDirect3DRMMeshBuilder3*>(builder->GetAppData());
  }
  return found;
}
