/*
 * Keeps an integer position in step with the text of a neighbouring edit. Arrow clicks and the Up
 * and Down keys caught by the event filter all end in Step, which takes over the typed text, moves
 * by one and writes the result back. The range may run in either order, so each check sorts its
 * ends first.
 */
#include "core/SpinButtonCtrl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_up = new QToolButton(this);
  m_down = new QToolButton(this);
  for (QToolButton* b : {m_up, m_down}) {
    b->setArrowType(b == m_up ? Qt::UpArrow : Qt::DownArrow);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setIconSize(QSize(7, 4));
    layout->addWidget(b);
  }
  connect(m_up, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CSpinButtonCtrl::SetBuddy(QLineEdit* buddy) {
  if (m_buddy) m_buddy->removeEventFilter(this);
  m_buddy = buddy;
  if (!buddy) return;
  buddy->installEventFilter(this);
  const QRect r = buddy->geometry();
  // The width is a third of the edit or two thirds of its height plus 2, whichever is less, but at
  // least 12. An edit of 60 by 21 gives min(20, 16) = 16 and keeps 44 for itself.
  const int w = std::max(12, std::min(r.width() / 3, r.height() * 2 / 3 + 2));
  buddy->setGeometry(r.x(), r.y(), r.width() - w, r.height());
  if (parentWidget() != buddy->parentWidget()) setParent(buddy->parentWidget());
  setGeometry(r.x() + r.width() - w, r.y(), w, r.height());
  WriteBuddy();
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  // Only the stored position is clamped; the buddy shows its old text until the next SetPos32.
  m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
}

void CSpinButtonCtrl::GetRange32(int* lower, int* upper) const {
  if (lower) *lower = m_lower;
  if (upper) *upper = m_upper;
}

int CSpinButtonCtrl::SetPos32(int pos) {
  const int old = m_pos;
  m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
  WriteBuddy();
  return old;
}

DWORD CSpinButtonCtrl::GetPos() {
  const bool valid = ReadBuddy();
  // With 5 as the last valid position and unreadable text, the result is 0x10005.
  return (static_cast<DWORD>(m_pos) & 0xFFFF) | (valid ? 0u : 0x10000u);
}

void CSpinButtonCtrl::Step(int delta) {
  // Typed text counts before the step: 7 typed over position 2 steps up to 8. Unusable text leaves
  // the position alone and is overwritten by the step.
  ReadBuddy();
  // The up arrow moves towards the upper end of the range, however it is ordered.
  const int dir = m_upper >= m_lower ? delta : -delta;
  SetPos32(m_pos + dir);
  if (m_buddy) m_buddy->selectAll();
}

bool CSpinButtonCtrl::ReadBuddy() {
  if (!m_buddy) return true;
  bool ok = false;
  const int v = m_buddy->text().trimmed().toInt(&ok, 10);
  if (!ok || v < std::min(m_lower, m_upper) || v > std::max(m_lower, m_upper)) return false;
  m_pos = v;
  return true;
}

void CSpinButtonCtrl::WriteBuddy() {
  if (m_buddy) m_buddy->setText(QString::number(m_pos));
}

bool CSpinButtonCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_buddy && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? +1 : -1);
      // The key is consumed, so the edit doesn't handle it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
