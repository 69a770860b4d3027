#pragma once
// Dialogs: the window class "#32770". A subclass lays out its controls in
// BuildDialog() (its template: size in dialog units, caption, controls by id) and
// initialises them in OnInitDialog(), as the system's dialogs do.
//
// - DoModal() runs our own event loop; only the final destroy ends it (hiding a
//   modal dialog does not). The owner is disabled during the run.
// - Create() makes a modeless dialog.
// - Enter sends IDOK and Escape IDCANCEL through OnCommand, unless the focused
//   control takes the key itself.
// - A dialog that maps WM_KICKIDLE gets it whenever its own modal loop is idle and is
//   the innermost loop of the thread (never while a message box or another modal
//   dialog runs above it). It keeps getting it as long as its handler returns nonzero.
#include <QEventLoop>
#include <QTimer>

#include "platform/Wnd.h"

class CDialog : public CWnd {
  Q_OBJECT
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual int DoModal();
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create() { return Create(m_templateId, m_parentWnd); }
  void EndDialog(int result);

  UINT GetTemplateId() const { return m_templateId; }
  bool IsModalRunning() const { return m_loop != nullptr; }
  const char* GetClassName() const override { return kDialogClassName; }

  // Dialog units of this dialog's font, in pixels.
  int DluX(int units) const;
  int DluY(int units) const;
  QRect DluRect(int x, int y, int cx, int cy) const;

 protected:
  // The template: subclasses create their controls (SetDlgItem with their ids),
  // set the caption and the size. Called once, before the handle exists.
  virtual void BuildDialog() {}
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;  // WM_CLOSE sends IDCANCEL, as dialogs do
  void keyPressEvent(QKeyEvent* e) override;
  void OnHandleDestroyed() override;

  // The dialog font ("ＭＳ Ｐゴシック" 9 pt unless the template names another).
  void SetDialogFont(const std::string& cp932Face, double points);
  // Size of the client area in dialog units.
  void SetDialogSize(int cxUnits, int cyUnits);
  // Templates without the visible style are shown by the modal loop once it is idle,
  // and not at all when created modeless.
  void SetTemplateVisible(bool visible) { m_templateVisible = visible; }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void StartIdle();
  void OnIdleTimer();

  UINT m_templateId;
  CWnd* m_parentWnd;
  bool m_built = false;
  QEventLoop* m_loop = nullptr;
  int m_modalResult = -1;
  bool m_endRequested = false;
  int m_loopLevel = 0;
  QTimer* m_idleTimer = nullptr;
  long m_idleCount = 0;
  bool m_idlePaused = false;
  bool m_templateVisible = true;
  double m_baseUnitX = 0, m_baseUnitY = 0;
};
