/*
 * Draws the scene below its own root frame through a camera and viewport onto the device's
 * surface. Init must succeed and SetScene must hang the rig in place before Render can show it.
 */
#include "view3d/D3DRenderer.h"

#include "view3d/D3DDeviceEnum.h"
#include "view3d/SceneRig.h"

CD3DRenderer::CD3DRenderer() {
  // The root must exist first, because the camera is created as its child.
  Create(nullptr);
  if (m_camera.Create(this)) {
    m_camera.SetPosition(0, 0, -55);
    m_camera.SetOrientation(0, 0, 1, 0, 1, 0);
  }
}

CD3DRenderer::~CD3DRenderer() = default;

BOOL CD3DRenderer::Init(CD3DDeviceEnum* devices, const GUID* guid, D3DRMRENDERQUALITY quality) {
  if (!devices) return FALSE;
  if (!m_device.CreateFromSurface(guid, devices->GetWindow())) return FALSE;
  // The viewport takes its size from the device, so the device has to be created before it.
  if (!m_viewport.Create(&m_device, &m_camera, m_device.GetWidth(), m_device.GetHeight())) return FALSE;
  m_device.SetQuality(quality);
  m_viewport.Clear(D3DRMCLEAR_ALL);
  return TRUE;
}

void CD3DRenderer::SetScene(CSceneRig* rig) {
  if (rig) AddChild(rig);
  m_pScene = rig;
}

void CD3DRenderer::Render() {
  if (rm::Viewport* viewport = m_viewport.GetInterface())
    viewport->ForceUpdate(0, 0, viewport->GetWidth(), viewport->GetHeight());
  m_viewport.Clear(D3DRMCLEAR_ALL);
  m_viewport.Render(this);
  m_device.Update();
}
