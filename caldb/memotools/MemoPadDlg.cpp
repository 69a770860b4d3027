/*
 * Connects the memo pad's controls and messages to its logic object and draws what that object
 * holds. Commands and replies call a CMemoPadLogic method, and the change bits it returns go to
 * Apply, which refreshes the editor, tool bar, scroll bars and painted areas. Window messages
 * bring the replies, so the logic needs the window handle before it sends a request. The window
 * mask depends on the visible bars and buttons and is rebuilt whenever these change.
 */
#include "caldb/memotools/MemoPadDlg.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPolygon>
#include <QScrollBar>

#include "caldb/CalendarDB.h"
#include "caldb/memotools/MemoFont.h"
#include "caldb/memotools/MemoPadTips.h"
#include "caldb/memotools/MemoToolBar.h"
#include "core/AnimateWnd.h"
#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/Resources.h"
#include "shared/UserMessages.h"

namespace {

// A resource that is missing or cannot be decoded gives a null pixmap, which BuildDialog checks
// for the face.
QPixmap Bitmap(unsigned id) {
  QImage image;
  if (auto bytes = FindResource("BITMAP", id)) image.loadFromData(bytes->data(), static_cast<int>(bytes->size()));
  return QPixmap::fromImage(image);
}

// The editor speaks '\n'; memo text is CP932 with CR LF.
QString ToEditor(const std::string& text) {
  QString s = cp932::ToQString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}
std::string FromEditor(QString text) {
  // CR LF is reduced to LF first; otherwise the second replacement would turn an existing CR LF
  // into CR CR LF.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return cp932::FromQString(text);
}

constexpr int kTriangle = 51;  // the cut-off corner, in pixels

}  // namespace

// The logic starts with a null reply window, because the handle does not exist yet; OnInitDialog
// supplies it.
CMemoPadDlg::CMemoPadDlg(CWnd* parent) : CDialog(IDD, parent), m_logic(GetCalendarDB(), nullptr) {
  RouteReply<DayMemoRequest>(UM_DAYMEMOS_READY, &CMemoPadLogic::OnDayMemosReady);
  RouteReply<GetMemoRequest>(UM_MEMO_READY, &CMemoPadLogic::OnMemoReady);
  RouteReply<AddMemoRequest>(UM_MEMO_ADDED, &CMemoPadLogic::OnMemoAdded);
  RouteReply<UpdateMemoRequest>(UM_MEMO_UPDATED, &CMemoPadLogic::OnMemoUpdated);
  RouteReply<DeleteMemoRequest>(UM_MEMO_DELETED, &CMemoPadLogic::OnMemoDeleted);
  OnCommandId(ID_NEW, [this] { Command(&CMemoPadLogic::New); });
  OnCommandId(ID_MODIFY, [this] { Command(&CMemoPadLogic::Modify); });
  OnCommandId(ID_DELETE, [this] { Command(&CMemoPadLogic::Delete); });
  OnCommandId(ID_PREVIOUS, [this] { Command(&CMemoPadLogic::Previous); });
  OnCommandId(ID_NEXT, [this] { Command(&CMemoPadLogic::Next); });
  OnCommandId(ID_SAVE, [this] { OnSave(); });
  OnCommandId(ID_CANCEL_EDIT, [this] { Command(&CMemoPadLogic::Cancel); });
}

// The window is destroyed here, while this class is still whole, so that its own OnDestroy runs;
// from the base destructor the override could no longer be reached.
CMemoPadDlg::~CMemoPadDlg() {
  if (IsAlive()) DestroyWindow();
}

// Ties a reply message to the logic method that takes its record. The method gets a bare pointer,
// null for a failed request, and must copy what it keeps, since the record is deleted when the
// handler returns.
template <class T>
void CMemoPadDlg::RouteReply(UINT msg, unsigned (CMemoPadLogic::*fn)(const T*)) {
  OnOwnedMessage<T>(msg, [this, fn](std::unique_ptr<T> record, LPARAM) {
    Apply((m_logic.*fn)(record.get()));  // the pad deletes every record it gets
    return LRESULT(0);
  });
}

void CMemoPadDlg::BuildDialog() {
  setWindowFlag(Qt::FramelessWindowHint, true);
  SetDialogSize(288, 163);
  m_face = Bitmap(160);
  m_lampImages[0] = Bitmap(168);
  m_lampImages[1] = Bitmap(167);

  auto place = [this](int id, QRect r) {
    auto* w = new QWidget(this);
    w->setGeometry(r);
    SetDlgItem(id, w);
    return w;
  };
  // The shadow and the face are drawn by the pad itself; their controls give the
  // places (and the face its tip).
  place(IDC_SHADOW, DluRect(5, 5, 114, 133))->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Without its bitmap the face falls back to 200 by 200. It stays open to mouse events so that
  // its tip can appear; a plain widget ignores presses, so they still reach the pad for dragging.
  QWidget* face = place(IDC_FACE, QRect(QPoint(0, 0), m_face.isNull() ? QSize(200, 200) : m_face.size()));
  face->setToolTip(cp932::ToQString(MemoPadTipOf(IDC_FACE)));
  for (auto [id, r] : {std::pair{IDC_CAPTION, DluRect(30, 10, 80, 15)}, std::pair{IDC_PAGE, DluRect(55, 25, 55, 15)},
                       std::pair{IDC_TEXT, DluRect(5, 40, 105, 90)}}) {
    place(id, r)->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  m_lamp = new QLabel(this);
  m_lamp->setGeometry(DluRect(34, 28, 23, 12));
  m_lamp->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_lamp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetDlgItem(IDC_LAMP, m_lamp);

  m_editor = new QPlainTextEdit(this);
  m_editor->setGeometry(DluRect(5, 40, 105, 90));
  m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_editor->hide();
  SetDlgItem(IDC_EDIT, m_editor);
  // At most kEditLimit characters: a longer text is cut back as it is typed.
  QObject::connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
    // A line break counts as one character here, although FromEditor later makes two of it. The
    // setPlainText below raises textChanged again, but that nested call finds the text within the
    // limit and returns.
    const QString text = m_editor->toPlainText();
    if (text.size() <= kEditLimit) return;
    QTextCursor cursor = m_editor->textCursor();
    // setPlainText puts the cursor at the start, so its place is kept. A character typed at
    // position 50 of a full text leaves the cursor at 51, and the last character is the one that
    // drops off.
    int pos = std::min<int>(cursor.position(), kEditLimit);
    m_editor->setPlainText(text.left(kEditLimit));
    cursor = m_editor->textCursor();
    cursor.setPosition(pos);
    m_editor->setTextCursor(cursor);
  });

  m_vscroll = new QScrollBar(Qt::Vertical, this);
  m_vscroll->setGeometry(DluRect(116, 40, 8, 95));
  m_vscroll->hide();
  SetDlgItem(IDC_VSCROLL, m_vscroll);
  m_hscroll = new QScrollBar(Qt::Horizontal, this);
  m_hscroll->setGeometry(DluRect(2, 135, 110, 10));
  m_hscroll->hide();
  SetDlgItem(IDC_HSCROLL, m_hscroll);
  for (QScrollBar* bar : {m_vscroll, m_hscroll}) {
    bar->setSingleStep(kLineStep);
    bar->setPageStep(kPageStep);
    // Qt raises this signal after moving the slider position but before changing the value, so the
    // position Scroll sets is the one that takes effect.
    QObject::connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { Scroll(bar, action); });
  }
}

BOOL CMemoPadDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_logic.SetReplyWindow(GetSafeHwnd());
  int x, y, cx, cy;
  // The saved width and height only tell whether a usable rectangle was stored; the position alone
  // is restored.
  if (TheProfileNames().GetMemoPadRect(&x, &y, &cx, &cy) && cx > 0 && cy > 0) SetPlacementPosition(x, y);
  SetMode(CMemoPadLogic::Mode::View);
  AnimateWnd(this, 3);
  return TRUE;
}

void CMemoPadDlg::SetDate(int year, int month, int day) { Apply(m_logic.SetDate(year, month, day)); }

void CMemoPadDlg::Relayout() {
  Measure();
  update();
}

void CMemoPadDlg::Command(unsigned (CMemoPadLogic::*fn)()) { Apply((m_logic.*fn)()); }

void CMemoPadDlg::OnSave() { Apply(m_logic.Save(FromEditor(m_editor->toPlainText()))); }

// Results of kNothing must come through here as well: the lamp and the wait cursor follow the
// state of the logic, not the change bits.
void CMemoPadDlg::Apply(unsigned changes) {
  // The text goes in before SetMode shows the editor, so the earlier text does not appear in it.
  if (changes & CMemoPadLogic::kEditorText) m_editor->setPlainText(ToEditor(m_logic.EditorText()));
  if (changes & CMemoPadLogic::kMode) SetMode(m_logic.GetMode());
  if (changes & CMemoPadLogic::kText) {
    Measure();
    update(Area(IDC_TEXT));
  }
  // repaint draws at once, so a new date is visible while its memos are still being fetched.
  if (changes & CMemoPadLogic::kCaption) repaint(Area(IDC_CAPTION));
  if (changes & CMemoPadLogic::kPage) update(Area(IDC_PAGE));

  // The timer is touched only when the busy state flips; further requests during a running one do
  // not restart the blinking.
  if (m_logic.IsBusy() != m_lampRunning) {
    m_lampRunning = m_logic.IsBusy();
    if (m_lampRunning) {
      SetTimer(kLampTimer, kLampMs);
    } else {
      KillTimer(kLampTimer);
    }
  }
  // Qt stacks override cursors, so m_waitCursor limits the pad to one, which a single restore in
  // EndWaitCursor removes.
  if (m_logic.IsWaiting() && !m_waitCursor) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
  } else if (!m_logic.IsWaiting()) {
    EndWaitCursor();
  }
}

void CMemoPadDlg::EndWaitCursor() {
  if (!m_waitCursor) return;
  QApplication::restoreOverrideCursor();
  m_waitCursor = false;
}

void CMemoPadDlg::SetMode(CMemoPadLogic::Mode mode) {
  m_toolBar = std::make_unique<CMemoToolBar>();
  if (mode == CMemoPadLogic::Mode::Edit) {
    m_toolBar->CreateEditBar(this);
    m_vscroll->hide();
    m_hscroll->hide();
    // The font is read afresh at each entry into edit mode, so a changed setting is picked up.
    m_editor->setFont(CreateMemoFont());
    m_editor->show();
    m_editor->setFocus();
  } else {
    m_toolBar->CreateViewBar(this);
    m_editor->hide();
  }
  // The two bars have different buttons, and the mask has to follow them.
  RebuildOutline();
}

QRect CMemoPadDlg::Area(int id) const {
  QWidget* w = GetDlgItem(id);
  return w ? w->geometry() : QRect();
}

// Lays out the memo text as paintEvent will draw it, scrolls back to the top and shows the scroll
// bars it needs. In edit mode both bars stay hidden, because the editor covers the text area.
void CMemoPadDlg::Measure() {
  const QRect area = Area(IDC_TEXT);
  const QFontMetrics metrics(CreateMemoFont());
  // The height of 100000 leaves the text unbounded downwards. Wrapping happens between words, so
  // one long word can still exceed the width and call for the horizontal bar.
  const QRect needed =
      metrics.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap, ToEditor(m_logic.MemoText()));
  m_offset = QPoint(0, 0);
  m_vscroll->hide();
  m_hscroll->hide();
  if (m_logic.GetMode() == CMemoPadLogic::Mode::View) {
    if (needed.height() > area.height()) {
      // The range is the part that does not fit: a text 300 high in an area of 180 scrolls from 0
      // to 120.
      m_vscroll->setRange(0, needed.height() - area.height());
      m_vscroll->setValue(0);
      m_vscroll->show();
    }
    if (needed.width() > area.width()) {
      m_hscroll->setRange(0, needed.width() - area.width());
      m_hscroll->setValue(0);
      m_hscroll->show();
    }
  }
  RebuildOutline();
}

void CMemoPadDlg::Scroll(QScrollBar* bar, int action) {
  // m_offset is the negated scroll position: 30 down is stored as -30 and draws the text 30 pixels
  // higher.
  int pos = bar == m_vscroll ? -m_offset.y() : -m_offset.x();
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      pos -= kLineStep;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      pos += kLineStep;
      break;
    case QAbstractSlider::SliderPageStepSub:
      pos -= kPageStep;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      pos += kPageStep;
      break;
    case QAbstractSlider::SliderMove:
      pos = bar->sliderPosition();
      break;
    default:
      return;  // thumb position, top, bottom: nothing
  }
  // With a maximum of 120, a page step from 100 gives 150 and is held at 120.
  pos = std::clamp(pos, 0, bar->maximum());
  if (bar == m_vscroll) {
    m_offset.setY(-pos);
  } else {
    m_offset.setX(-pos);
  }
  bar->setSliderPosition(pos);
  update(Area(IDC_TEXT));
}

void CMemoPadDlg::RebuildOutline() {
  QRegion rects(Area(IDC_FACE));
  rects += Area(IDC_SHADOW);
  for (QScrollBar* bar : {m_vscroll, m_hscroll})
    if (bar->isVisibleTo(this)) rects += bar->geometry();
  if (m_toolBar)
    for (const QRect& r : m_toolBar->ButtonRects()) rects += r;
  const QPoint corner = Area(IDC_FACE).topLeft();
  QPolygon triangle({corner, corner + QPoint(0, kTriangle), corner + QPoint(kTriangle, 0)});
  // The triangle overlaps the face, so the exclusive or takes that corner out of the region. What
  // lies outside the mask is neither drawn nor clickable.
  m_outline = rects.xored(QRegion(triangle, Qt::WindingFill));
  setMask(m_outline);
}

// Paints from back to front: shadow, face, then the texts, each first in black two pixels down and
// right, then in white on top.
void CMemoPadDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(Area(IDC_SHADOW), Qt::black);
  p.drawPixmap(Area(IDC_FACE).topLeft(), m_face);
  auto shadowed = [&p](const QRect& r, int flags, const QString& text) {
    p.setPen(Qt::black);
    p.drawText(r.translated(2, 2), flags, text);
    p.setPen(Qt::white);
    p.drawText(r, flags, text);
  };
  p.setFont(font());
  shadowed(Area(IDC_CAPTION), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
           cp932::ToQString(m_logic.CaptionText()));
  shadowed(Area(IDC_PAGE), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, cp932::ToQString(m_logic.PageText()));
  const QRect area = Area(IDC_TEXT);
  // The clip is set only after the caption and page are drawn, as they lie outside the text area;
  // it cuts off the scrolled lines.
  p.setClipRect(area);
  p.setFont(CreateMemoFont());
  const QRect from(area.topLeft() + m_offset, QSize(area.width(), 100000));
  shadowed(from, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ToEditor(m_logic.MemoText()));
}

void CMemoPadDlg::OnTimer(UINT_PTR id) {
  if (id != kLampTimer) return CDialog::OnTimer(id);
  m_lamp->setPixmap(m_lampImages[m_lampPhase]);
  m_lampPhase ^= 1;
}

void CMemoPadDlg::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) m_dragOrigin = e->position().toPoint();
}

void CMemoPadDlg::mouseMoveEvent(QMouseEvent* e) {
  const bool onlyLeft = e->buttons() == Qt::LeftButton && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
  const QPoint at = e->position().toPoint();
  if (!onlyLeft || m_dragOrigin == QPoint(-1, -1) || at == m_dragOrigin) return;
  // Moving by the difference brings the grabbed point back under the pointer: grabbed at (40, 20)
  // with the pointer now at (47, 25), the pad moves by (7, 5).
  move(pos() + (at - m_dragOrigin));
}

void CMemoPadDlg::OnOK() { DestroyWindow(); }

void CMemoPadDlg::OnCancel() { DestroyWindow(); }

void CMemoPadDlg::OnDestroy() {
  CDialog::OnDestroy();
  KillTimer(kLampTimer);
  m_toolBar.reset();
  // The override cursor applies to the whole application and would outlast the pad if a date
  // request were still out.
  EndWaitCursor();
  // The message is posted, not sent: the owner deletes this object on receiving it, and the
  // placement below must still be read from it.
  if (CWnd* owner = GetOwner()) owner->PostMessage(UM_MEMOPAD_CLOSED, 0, 0);
  if (RECT r; GetPlacement(&r)) TheProfileNames().SetMemoPadRect(r.left, r.top, r.Width(), r.Height());
}
