/*
 * Builds the root, object and light frames with their two lights, and passes time and light
 * changes on to the engine.
 */
#include "view3d/SceneRig.h"

CSceneRig::CSceneRig() {
  // The root must exist first, because both other frames are created as its children.
  Create(nullptr);
  m_objectFrame.Create(this);
  if (m_objectFrame.GetInterface()) {
    m_objectFrame.SetPosition(0, 0, 0);
    m_objectFrame.SetOrientation(0, 0, 1, 0, 1, 0);
  }
  m_lightFrame.Create(this);
  m_ambient.Create(D3DRMLIGHT_AMBIENT, 0.4f, 0.4f, 0.4f);
  m_directional.Create(D3DRMLIGHT_DIRECTIONAL, 0.75f, 0.75f, 0.75f);
  m_lightFrame.AddLight(&m_ambient);
  m_lightFrame.AddLight(&m_directional);
  if (m_lightFrame.GetInterface()) m_lightFrame.SetOrientation(1, -1, 1, 1, 1, 1);
}

CSceneRig::~CSceneRig() {
  // Runs while the root is still held; the base class releases it only after the member frames are
  // gone.
  if (m_pInterface) {
    if (m_lightFrame.GetInterface()) m_pInterface->DeleteChild(m_lightFrame.GetInterface());
    if (m_objectFrame.GetInterface()) m_pInterface->DeleteChild(m_objectFrame.GetInterface());
  }
}

void CSceneRig::Move(DWORD elapsedMs) {
  // The step is in milliseconds, so rotation rates on the frames count per millisecond, like
  // CYearSpin::kRate.
  if (m_pInterface) m_hr = m_pInterface->Move(static_cast<float>(elapsedMs));
}

BOOL CSceneRig::AddObjectFrame(CDirect3DRMFrame* frame) {
  const BOOL ok = m_objectFrame.AddChild(frame);
  // Copied so that the rig's own GetLastResult reports this call.
  m_hr = m_objectFrame.GetLastResult();
  return ok;
}

void CSceneRig::SetLights(D3DVALUE intensity) {
  if (m_ambient.GetInterface()) m_ambient.GetInterface()->SetColorRGB(0, 0, 0);
  if (m_directional.GetInterface()) m_directional.GetInterface()->SetColorRGB(intensity, intensity, intensity);
}
