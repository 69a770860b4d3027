#include "platform/Dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#include "platform/Fonts.h"

namespace {
constexpr int kNestedPollMs = 15;
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : CWnd(nullptr, Qt::Dialog), m_templateId(templateId), m_parentWnd(parent) {
  SetDialogFont("\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", 9);  // ＭＳ Ｐゴシック
}

CDialog::~CDialog() = default;

void CDialog::SetDialogFont(const std::string& cp932Face, double points) {
  QFont f = MapFont(cp932Face, points);
  setFont(f);
  // Dialog base units: the average width of the Latin letters and the line height.
  QFontMetrics fm(f);
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  m_baseUnitX = (fm.horizontalAdvance(letters) / 26.0 + 1) / 2.0;
  m_baseUnitY = fm.height();
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height,
// rounded to the nearest pixel. With a base height of 12, 14 vertical units give 14 * 12 / 8 = 21
// pixels.
int CDialog::DluX(int units) const { return static_cast<int>(units * m_baseUnitX / 4.0 + 0.5); }
int CDialog::DluY(int units) const { return static_cast<int>(units * m_baseUnitY / 8.0 + 0.5); }
QRect CDialog::DluRect(int x, int y, int cx, int cy) const { return QRect(DluX(x), DluY(y), DluX(cx), DluY(cy)); }

void CDialog::SetDialogSize(int cxUnits, int cyUnits) { resize(DluX(cxUnits), DluY(cyUnits)); }

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (IsAlive()) return FALSE;
  m_templateId = templateId;
  m_parentWnd = parent;
  // The controls are built once per object, while OnInitDialog runs at each creation.
  if (!m_built) {
    BuildDialog();
    m_built = true;
  }
  CreateHandle();
  CWnd* owner = parent ? parent : AfxGetMainWnd();
  if (owner == this) owner = nullptr;
  SetOwner(owner);
  if (owner && owner->isWindow()) {
    winId();  // the native window, so it can stay above its owner
    if (windowHandle() && owner->windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
  }
  OnInitDialog();
  // OnInitDialog may have destroyed the window, hence the checks here and in the result.
  if (IsAlive() && m_templateVisible) show();
  return IsAlive() ? TRUE : FALSE;
}

int CDialog::DoModal() {
  // -1 is the result when creation fails or the window is destroyed without EndDialog.
  m_modalResult = -1;
  m_endRequested = false;
  QEventLoop loop;
  m_loop = &loop;
  // The level that loop.exec() below will run at; OnIdleTimer compares against it.
  m_loopLevel = QThread::currentThread()->loopLevel() + 1;
  if (!Create(m_templateId, m_parentWnd)) {
    m_loop = nullptr;
    return m_modalResult;
  }
  // The owner takes no input while its modal dialog runs.
  QPointer<CWnd> owner = GetOwner();
  // An owner that was already disabled, say by another modal dialog, must stay so afterwards. The
  // QPointer covers an owner deleted during the loop.
  bool disabledOwner = owner && owner->isEnabled();
  if (disabledOwner) owner->setEnabled(false);
  if (IsAlive() && !m_templateVisible)
    QTimer::singleShot(0, this, [this] {
      if (IsAlive() && !isVisible()) show();
    });
  if (HasHandler(WM_KICKIDLE)) StartIdle();
  // A dialog may end itself while it initialises, before the loop runs.
  if (IsAlive() && !m_endRequested) loop.exec();
  m_loop = nullptr;
  if (m_idleTimer) m_idleTimer->stop();
  if (disabledOwner && owner) owner->setEnabled(true);
  if (IsAlive()) {
    hide();
    DestroyWindow();
  }
  return m_modalResult;
}

// Only records the result and leaves the loop; DoModal destroys the window afterwards. A modeless
// dialog is just hidden and keeps its handle.
void CDialog::EndDialog(int result) {
  m_modalResult = result;
  m_endRequested = true;
  if (m_loop)
    m_loop->exit(result);
  else
    hide();
}

void CDialog::OnHandleDestroyed() {
  if (m_loop) m_loop->exit(m_modalResult);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Handlers of the base class come first; OnOK and OnCancel run only for ids they leave
  // unhandled.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    default:
      return FALSE;
  }
}

void CDialog::OnClose() { SendMessage(WM_COMMAND, IDCANCEL, 0); }

void CDialog::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return CWnd::keyPressEvent(e);
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A focused push button takes Enter; a check box or radio button does not:
      // Enter then presses the default button, as in any dialog.
      QWidget* focus = QApplication::focusWidget();
      if (auto* button = qobject_cast<QPushButton*>(focus); button && isAncestorOf(button)) {
        button->click();
      } else if (QPushButton* def = [this] {
                   for (QPushButton* b : findChildren<QPushButton*>())
                     if (b->isDefault() && b->isEnabled() && b->isVisible()) return b;
                   return static_cast<QPushButton*>(nullptr);
                 }()) {
        def->click();
      } else {
        SendMessage(WM_COMMAND, IDOK, 0);
      }
      e->accept();
      return;
    }
    case Qt::Key_Escape:
      SendMessage(WM_COMMAND, IDCANCEL, 0);
      e->accept();
      return;
    default:
      CWnd::keyPressEvent(e);
  }
}

LRESULT CDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Any message ends an idle pause (a handler that answered 0).
  if (msg != WM_KICKIDLE && m_idlePaused && m_loop && m_idleTimer) {
    m_idlePaused = false;
    m_idleTimer->start(0);
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

void CDialog::StartIdle() {
  if (!m_idleTimer) {
    m_idleTimer = new QTimer(this);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { OnIdleTimer(); });
  }
  m_idleCount = 0;
  m_idlePaused = false;
  m_idleTimer->start(0);
}

void CDialog::OnIdleTimer() {
  if (!m_loop || !IsAlive()) {
    m_idleTimer->stop();
    return;
  }
  // Idle belongs to the innermost loop only: while a message box or another
  // modal dialog runs above ours, wait (slowly) for it to end.
  if (QThread::currentThread()->loopLevel() != m_loopLevel) {
    if (m_idleTimer->interval() != kNestedPollMs) m_idleTimer->start(kNestedPollMs);
    return;
  }
  // Back to full speed after a nested loop has ended.
  if (m_idleTimer->interval() != 0) m_idleTimer->start(0);
  // The handler sees a running count in lParam: 0, 1, 2 and so on since StartIdle.
  LRESULT more = WindowProc(WM_KICKIDLE, 0, static_cast<LPARAM>(m_idleCount++));
  if (!more && m_idleTimer) {
    m_idleTimer->stop();
    m_idlePaused = true;
  }
}
