#pragma once
// The part of the 3D scene that is made anew on every rebuild: the scene root
// that is rendered (the renderer's own frame), the camera below it, the device
// on the back buffer and its viewport.
#include "view3d/Direct3DRMDevice.h"
#include "view3d/Direct3DRMFrame.h"
#include "view3d/Direct3DRMViewport.h"

class CD3DDeviceEnum;
class CSceneRig;

class CD3DRenderer : public CDirect3DRMFrame {
 public:
  // A root without parent with the camera at (0, 0, -55) looking along +z.
  CD3DRenderer();
  // Viewport, device, camera, root, in this order; the rig's frames stay
  // alive through their own references.
  ~CD3DRenderer() override;

  // The device on the enumerator's DirectDraw window (its back buffer with the
  // attached Z-buffer), the viewport through the camera at the device's size,
  // the render quality, and one clear of the whole viewport.
  BOOL Init(CD3DDeviceEnum* devices, const GUID* guid, D3DRMRENDERQUALITY quality);
  // Hangs the rig's root below the scene root; the rig is not owned.
  void SetScene(CSceneRig* rig);
  // Marks the whole viewport for update, clears it to the background, renders
  // the scene and finishes the frame on the back buffer.
  void Render();

  CDirect3DRMViewport* GetViewport() { return &m_viewport; }
  CDirect3DRMDevice* GetDevice() { return &m_device; }
  CDirect3DRMFrame* GetCamera() { return &m_camera; }
  CSceneRig* GetScene() const { return m_pScene; }

 private:
  CSceneRig* m_pScene = nullptr;
  CDirect3DRMFrame m_camera;
  CDirect3DRMDevice m_device;
  CDirect3DRMViewport m_viewport;
};
