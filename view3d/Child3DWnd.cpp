#include "view3d/Child3DWnd.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "core/ProfileNames.h"
#include "platform/MessageBox.h"
#include "view3d/D3DDeviceEnum.h"
#include "view3d/D3DRenderer.h"
#include "view3d/DirectDrawWindow.h"
#include "view3d/PickProbes.h"
#include "view3d/RenderQuality.h"
#include "view3d/SceneRig.h"

namespace {
constexpr UINT kIdsBuildFailed = 5600;
}  // namespace

CChild3DWnd::CChild3DWnd() : m_pRig(std::make_unique<CSceneRig>()), m_presenter(this) {
  // Nothing is erased behind the frames: each frame covers the whole window.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

CChild3DWnd::~CChild3DWnd() {
  if (IsAlive()) DestroyWindow();
  // The renderer keeps a plain pointer to the rig, so it has to go before the rig does.
  ReleaseDevices();
  m_pRig.reset();
}

BOOL CChild3DWnd::CreateFromPlaceholder(CWnd* parent, int controlId) {
  if (!parent || IsAlive()) return FALSE;
  QWidget* placeholder = parent->GetDlgItem(controlId);
  if (!placeholder) return FALSE;
  // Measured while the placeholder still exists, and mapped to the parent because the control may
  // sit inside another widget.
  const QRect rect(placeholder->mapTo(parent, QPoint(0, 0)), placeholder->size());
  // The parent forgets the control before it is deleted, so no dangling pointer stays behind under
  // this id.
  parent->SetDlgItem(controlId, nullptr);
  delete placeholder;
  setParent(parent);
  setGeometry(rect);
  m_controlId = controlId;
  m_width = rect.width();
  m_height = rect.height();
  CreateHandle();
  SetWindowText("Child3DWnd");
  parent->SetDlgItem(controlId, this);
  show();  // the first size event follows and makes the first build
  return TRUE;
}

BOOL CChild3DWnd::AddObjectFrame(CDirect3DRMFrame* frame) { return m_pRig ? m_pRig->AddObjectFrame(frame) : FALSE; }

void CChild3DWnd::SetPickCallback(PickCallback callback, void* userData) {
  m_pickCallback = callback;
  m_pickUserData = userData;
}

// Right and bottom are exclusive: a 640 x 480 window at (100, 50) gives (100, 50, 740, 530). The
// rectangle must follow moves and resizes, or frames land at the old place.
void CChild3DWnd::UpdateScreenRect() {
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  m_rcScreen = RECT{origin.x(), origin.y(), origin.x() + m_width, origin.y() + m_height};
}

// Users go before what they use: the renderer was initialised with the device list, and the device
// list with the DirectDraw window.
void CChild3DWnd::ReleaseDevices() {
  m_pRenderer.reset();
  m_pDeviceEnum.reset();
  m_pDDWindow.reset();
}

void CChild3DWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  m_width = cx;
  m_height = cy;
  UpdateScreenRect();
  ReleaseDevices();
  if (!BuildDevices()) {
    m_bReady = FALSE;
    AfxMessageBox(kIdsBuildFailed, MB_ICONEXCLAMATION);
    return;
  }
  m_bReady = TRUE;
  m_pRenderer->SetScene(m_pRig.get());
  OnDeviceCreated();
}

BOOL CChild3DWnd::BuildDevices() {
  if (!m_pDDWindow) m_pDDWindow = std::make_unique<CDirectDrawWindow>();
  if (!m_pDDWindow->Create()) {
    m_pDDWindow.reset();
    return FALSE;
  }
  if (!m_pDeviceEnum) m_pDeviceEnum = std::make_unique<CD3DDeviceEnum>();
  if (!m_pDeviceEnum->Init(m_pDDWindow.get())) {
    m_pDeviceEnum.reset();
    return FALSE;
  }
  m_pDeviceEnum->Enumerate();  // an empty or partial list is judged by the choice below

  const CProfileNames profile;
  // choice.guid points into the device list, so the list must stay unchanged until the renderer
  // has been initialised.
  const D3DDeviceChoice choice =
      ChooseD3DDevice(m_pDeviceEnum->GetList(), static_cast<DWORD>(profile.GetD3DMode()), profile.GetDriverName());
  if (!choice.ok) return FALSE;
  int shading = 0, object = 0;
  profile.GetShadingObjectMode(&shading, &object);

  if (!m_pDDWindow->Setup(GetSafeHwnd(), m_width, m_height, choice.hardware)) return FALSE;

  m_pRenderer = std::make_unique<CD3DRenderer>();
  if (!m_pRenderer->Init(m_pDeviceEnum.get(), choice.guid, RenderQualityFor(shading, object))) {
    m_pRenderer.reset();
    return FALSE;
  }
  return TRUE;
}

void CChild3DWnd::OnMove(int x, int y) {
  CWnd::OnMove(x, y);
  if (parentWidget()) UpdateScreenRect();
}

void CChild3DWnd::OnDestroy() {
  CWnd::OnDestroy();
  ReleaseDevices();
}

void CChild3DWnd::RenderFrame(DWORD elapsedMs) {
  if (!m_bReady || !m_pRenderer || !m_pDDWindow) return;
  m_pRig->Move(elapsedMs);
  m_pRenderer->Render();
  DrawOverlay();
  CDirectDrawSurface* primary = m_pDDWindow->GetPrimary();
  CDirectDrawSurface* back = m_pDDWindow->GetBackBuffer();
  if (!primary || !back || !primary->GetInterface() || !back->GetInterface()) return;
  // The source is in window coordinates and the target in screen coordinates; both have the same
  // size, so nothing is stretched.
  RECT source{0, 0, m_width, m_height};
  // A failed copy is left alone: the next frame copies again.
  primary->GetInterface()->Blt(&m_rcScreen, back->GetInterface(), &source, DDBLT_WAIT);
}

void CChild3DWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_pRenderer && m_pickCallback) {
    const QPoint at = event->position().toPoint();
    CDirect3DRMViewport* viewport = m_pRenderer->GetViewport();
    if (CDirect3DRMMeshBuilder3* picked =
            PickAroundPoint(at.x(), at.y(), [viewport](int x, int y) { return viewport->Pick(x, y); }))
      m_pickCallback(picked, m_pickUserData);
  }
  CWnd::mousePressEvent(event);
}

QPaintEngine* CChild3DWnd::paintEngine() const {
  // Frames that reach the window through OpenGL are drawn by no painter.
  return m_presenter.ShowsThroughGl() ? nullptr : CWnd::paintEngine();
}

void CChild3DWnd::paintEvent(QPaintEvent*) {
  if (m_presenter.ShowsThroughGl()) return;  // the next frame repaints the window
  // Shows the last frame copied in; the next frame repaints it.
  // What no frame covers (before the first frame, or beside one copied to an
  // older place of the window) is black.
  QPainter painter(this);
  QRegion uncovered(rect());
  if (!m_presenter.Picture().isNull()) uncovered -= QRect(m_presenter.Origin(), m_presenter.Picture().size());
  for (const QRect& r : uncovered) painter.fillRect(r, Qt::black);
  m_presenter.Paint(painter);
}
