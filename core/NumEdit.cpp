#include "core/NumEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "platform/Wnd.h"

BOOL CNumEdit::SubclassDlgItem(UINT id, CWnd* parent) {
  return parent ? Attach(parent->GetDlgItemAs<QLineEdit>(static_cast<int>(id))) : FALSE;
}

BOOL CNumEdit::Attach(QLineEdit* edit) {
  if (!edit || m_edit) return FALSE;
  m_edit = edit;
  edit->installEventFilter(this);
  // Pasted or composed text never passes the key filter.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhDigitsOnly);
  return TRUE;
}

void CNumEdit::LimitText(int chars) {
  if (m_edit) m_edit->setMaxLength(chars > 0 ? chars : 32767);
}

bool CNumEdit::Refuses(const QKeyEvent& e) {
  switch (e.key()) {
    // Keys that type no character, and the keys of the dialog.
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
      return false;
    case Qt::Key_Backspace:
      // Backspace itself is code 8; with Ctrl it types 0x7F.
      return (e.modifiers() & Qt::ControlModifier) != 0;
    default:
      break;
  }
  if (e.key() >= Qt::Key_F1 && e.key() <= Qt::Key_F35) return false;
  // Everything else types a character: Ctrl with a letter types a control character.
  const QString text = e.text();
  if (e.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return true;
  if (text.isEmpty()) return e.key() < Qt::Key_Escape;  // a character key that typed nothing
  return !(text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'));
}

bool CNumEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && event->type() == QEvent::KeyPress && Refuses(*static_cast<QKeyEvent*>(event)))
    return true;  // discarded
  return QObject::eventFilter(watched, event);
}
