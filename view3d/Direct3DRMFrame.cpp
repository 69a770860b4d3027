/*
 * Forwards placement, motion and scene-building calls to one engine frame. The placement and
 * motion calls pass their reference through Ref, which yields nullptr for a missing wrapper and
 * for one that holds no frame, so both mean the parent. Objects to be attached must already hold
 * an interface, otherwise the call ends with kBadObject.
 */
#include "view3d/Direct3DRMFrame.h"

#include "view3d/Direct3DRMLight.h"
#include "view3d/Direct3DRMMeshBuilder3.h"
#include "view3d/Direct3DRMProgressiveMesh.h"

// A parent wrapper that holds no frame counts as no parent, so the new frame becomes a root;
// create parents before their children.
BOOL CDirect3DRMFrame::Create(CDirect3DRMFrame* parent) {
  rm::Engine* engine = GetDirect3DRM().GetInterface();
  if (!engine) return Check(rm::kNotInitialized);
  rm::Frame* frame = nullptr;
  return Take(engine->CreateFrame(parent ? parent->GetInterface() : nullptr, &frame), frame);
}

HRESULT CDirect3DRMFrame::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, CDirect3DRMFrame* reference) {
  if (!m_pInterface) return m_hr = rm::kBadObject;
  return m_hr = m_pInterface->SetPosition(Ref(reference), x, y, z);
}

HRESULT CDirect3DRMFrame::SetOrientation(D3DVALUE dx, D3DVALUE dy, D3DVALUE dz, D3DVALUE ux, D3DVALUE uy, D3DVALUE uz,
                                         CDirect3DRMFrame* reference) {
  if (!m_pInterface) return m_hr = rm::kBadObject;
  return m_hr = m_pInterface->SetOrientation(Ref(reference), dx, dy, dz, ux, uy, uz);
}

// Unpacks the vectors for the overload above, which does the null test and records the result.
HRESULT CDirect3DRMFrame::SetOrientation(const D3DVECTOR& d, const D3DVECTOR& u, CDirect3DRMFrame* reference) {
  return SetOrientation(d.x, d.y, d.z, u.x, u.y, u.z, reference);
}

HRESULT CDirect3DRMFrame::SetRotation(D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta, CDirect3DRMFrame* reference) {
  if (!m_pInterface) return m_hr = rm::kBadObject;
  return m_hr = m_pInterface->SetRotation(Ref(reference), x, y, z, theta);
}

// TRUE says only that a frame was there; whether the engine accepted the velocity is left in m_hr.
BOOL CDirect3DRMFrame::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, CDirect3DRMFrame* reference) {
  if (!m_pInterface) return FALSE;
  m_hr = m_pInterface->SetVelocity(Ref(reference), x, y, z, false);
  return TRUE;
}

// Without a frame the error is returned but m_hr keeps its earlier value, unlike in the setters.
HRESULT CDirect3DRMFrame::GetPosition(D3DVECTOR& position, CDirect3DRMFrame* reference) {
  if (!m_pInterface) return rm::kBadObject;
  return m_hr = m_pInterface->GetPosition(Ref(reference), &position);
}

HRESULT CDirect3DRMFrame::GetOrientation(D3DVECTOR& direction, D3DVECTOR& up, CDirect3DRMFrame* reference) {
  if (!m_pInterface) return rm::kBadObject;
  return m_hr = m_pInterface->GetOrientation(Ref(reference), &direction, &up);
}

BOOL CDirect3DRMFrame::AddChild(CDirect3DRMFrame* child) {
  if (!m_pInterface || !child || !child->GetInterface()) return Check(rm::kBadObject);
  return Check(m_pInterface->AddChild(child->GetInterface()));
}

BOOL CDirect3DRMFrame::AddLight(CDirect3DRMLight* light) {
  if (!m_pInterface || !light || !light->GetInterface()) return Check(rm::kBadObject);
  return Check(m_pInterface->AddLight(light->GetInterface()));
}

BOOL CDirect3DRMFrame::AddVisual(CDirect3DRMProgressiveMesh* mesh) {
  if (!m_pInterface || !mesh || !mesh->GetInterface()) return Check(rm::kBadObject);
  return Check(m_pInterface->AddVisual(mesh->GetInterface()));
}

// CDirect3DRMViewport::Pick searches the visuals added here, and the last builder added to a frame
// is the one it reports.
BOOL CDirect3DRMFrame::AddVisual(CDirect3DRMMeshBuilder3* builder) {
  if (!m_pInterface || !builder || !builder->GetInterface()) return Check(rm::kBadObject);
  return Check(m_pInterface->AddVisual(builder->GetInterface()));
}
