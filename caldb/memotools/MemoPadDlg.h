#pragma once
// The memo pad (window 159): a borderless sheet of note paper that shows the
// memos of one date, one memo per page, with its tool bar along the bottom. The
// logic (CMemoPadLogic) sends the requests and takes the replies; this window
// draws the state, blinks the lamp while a request is out, follows the mouse when
// dragged, and cuts its outline to the face, the shadow, the visible scroll bars
// and the tool bar's buttons, with the top-left corner cut off diagonally.
// Close, Enter outside the editor and Esc destroy it; the owner then gets
// UM_MEMOPAD_CLOSED and deletes the object.
#include <QPixmap>
#include <QRegion>

#include <memory>

#include "caldb/memotools/DoubleClickGuard.h"
#include "caldb/memotools/MemoPadLogic.h"
#include "platform/Dialog.h"

class CMemoToolBar;
class QLabel;
class QPlainTextEdit;
class QScrollBar;

class CMemoPadDlg : public CDialog {
 public:
  enum {
    IDD = 159,
    IDC_FACE = 1023,
    IDC_SHADOW = 1024,
    IDC_CAPTION = 1026,
    IDC_PAGE = 1030,
    IDC_LAMP = 1035,
    IDC_TEXT = 1025,
    IDC_EDIT = 1027,
    IDC_VSCROLL = 1041,
    IDC_HSCROLL = 1042,
    ID_NEW = 1003,
    ID_PREVIOUS = 1004,
    ID_NEXT = 1005,
    ID_SAVE = 1006,
    ID_CANCEL_EDIT = 1007,
    ID_MODIFY = 1028,
    ID_DELETE = 1029,
    kLampTimer = 1,
    kLampMs = 100,
    kEditLimit = 128,
    kLineStep = 10,
    kPageStep = 50,
  };

  explicit CMemoPadDlg(CWnd* parent = nullptr);
  ~CMemoPadDlg() override;

  void SetDate(int year, int month, int day);
  // The memo font changed: measure the shown memo again and repaint.
  void Relayout();

  const CMemoPadLogic& Logic() const { return m_logic; }
  CMemoToolBar* GetToolBar() const { return m_toolBar.get(); }
  QPlainTextEdit* GetEditor() const { return m_editor; }
  QScrollBar* GetVScroll() const { return m_vscroll; }
  QScrollBar* GetHScroll() const { return m_hscroll; }
  const QRegion& Outline() const { return m_outline; }
  QPoint ScrollOffset() const { return m_offset; }
  bool IsLampRunning() const { return m_lampRunning; }

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  template <class T>
  void RouteReply(UINT msg, unsigned (CMemoPadLogic::*fn)(const T*));
  void Command(unsigned (CMemoPadLogic::*fn)());
  void OnSave();
  void Apply(unsigned changes);
  void SetMode(CMemoPadLogic::Mode mode);
  void Measure();
  void RebuildOutline();
  void Scroll(QScrollBar* bar, int action);
  QRect Area(int id) const;
  void EndWaitCursor();

  CMemoPadLogic m_logic;
  CDoubleClickGuard m_clickGuard;
  std::unique_ptr<CMemoToolBar> m_toolBar;
  QPlainTextEdit* m_editor = nullptr;
  QScrollBar* m_vscroll = nullptr;
  QScrollBar* m_hscroll = nullptr;
  QLabel* m_lamp = nullptr;
  QPixmap m_face;
  QPixmap m_lampImages[2];  // phase 0: bitmap 168, phase 1: bitmap 167
  int m_lampPhase = 0;
  bool m_lampRunning = false;
  bool m_waitCursor = false;
  QPoint m_dragOrigin{-1, -1};
  QPoint m_offset{0, 0};
  QRegion m_outline;
};
