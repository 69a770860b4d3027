#pragma once
// The base of the 3D calendar window. It takes the place of a placeholder
// control, owns the drawing surfaces, the device list, the scene rig and the
// renderer, rebuilds everything but the rig on every resize, renders one frame
// when its owner asks, copies it into the window, and turns a left click into
// a picked glyph for a callback.
#include <memory>

#include "platform/Wnd.h"
#include "platform/rm/WindowPresenter.h"
#include "view3d/D3DTypes.h"

class CD3DDeviceEnum;
class CD3DRenderer;
class CDirect3DRMFrame;
class CDirect3DRMMeshBuilder3;
class CDirectDrawWindow;
class CSceneRig;
class QMouseEvent;
class QPaintEngine;
class QPaintEvent;

class CChild3DWnd : public CWnd {
 public:
  // Called with the picked glyph and the user data given with it; the result
  // is not used.
  using PickCallback = BOOL (*)(CDirect3DRMMeshBuilder3* picked, void* userData);

  // Makes the rig (the process-wide retained-mode object must exist).
  CChild3DWnd();
  ~CChild3DWnd() override;

  // Removes the control controlId of parent and creates this window over its
  // rectangle, with its id. FALSE without a parent or such a control.
  BOOL CreateFromPlaceholder(CWnd* parent, int controlId);
  int GetDlgCtrlID() const { return m_controlId; }

  BOOL AddObjectFrame(CDirect3DRMFrame* frame);
  CSceneRig* GetRig() const { return m_pRig.get(); }
  void SetPickCallback(PickCallback callback, void* userData);

  // Moves the rig by elapsedMs, renders, lets the overlay draw on the back
  // buffer and shows the frame. Nothing happens while the device is not ready.
  void RenderFrame(DWORD elapsedMs);
  // The last rebuild succeeded.
  virtual BOOL IsReady() const { return m_bReady && m_pRenderer; }

 protected:
  // After every successful rebuild, once the rig hangs in the new scene.
  virtual void OnDeviceCreated() = 0;
  // After each rendered frame, before it is shown: draws on the back buffer.
  virtual void DrawOverlay() {}

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  CDirectDrawWindow* GetDirectDrawWindow() const { return m_pDDWindow.get(); }
  CD3DRenderer* GetRenderer() const { return m_pRenderer.get(); }

  void OnSize(UINT type, int cx, int cy) override;
  void OnMove(int x, int y) override;
  void OnDestroy() override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  QPaintEngine* paintEngine() const override;

 private:
  // Renderer, device list, DirectDraw window, in this order.
  void ReleaseDevices();
  BOOL BuildDevices();
  void UpdateScreenRect();

  std::unique_ptr<CDirectDrawWindow> m_pDDWindow;
  std::unique_ptr<CD3DDeviceEnum> m_pDeviceEnum;
  int m_width = 0;
  int m_height = 0;
  RECT m_rcScreen;  // the client area on the screen: where each frame is copied
  PickCallback m_pickCallback = nullptr;
  void* m_pickUserData = nullptr;
  std::unique_ptr<CSceneRig> m_pRig;
  std::unique_ptr<CD3DRenderer> m_pRenderer;
  BOOL m_bReady = FALSE;
  int m_controlId = 0;
  rm::WindowPresenter m_presenter;
};
