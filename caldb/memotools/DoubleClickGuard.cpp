/*
 * Filters the mouse events of the watched widgets so that the second left press of a double click
 * does not reach them. The last press is remembered in the guard, not per widget, so a first press
 * on one button and a second on another still pair up.
 */
#include "caldb/memotools/DoubleClickGuard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

void CDoubleClickGuard::Watch(QWidget* button) { button->installEventFilter(this); }

bool CDoubleClickGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      const QStyleHints* hints = QGuiApplication::styleHints();
      // Global coordinates, since the two presses may land on different widgets. With an interval
      // of 400, presses at 1000 and 1300 pair up; one at 1500 then finds m_pressed false and
      // starts anew.
      const bool second =
          m_pressed && e->timestamp() - m_pressTime < static_cast<unsigned long>(hints->mouseDoubleClickInterval()) &&
          (e->globalPosition() - m_pressAt).manhattanLength() <= hints->mouseDoubleClickDistance();
      if (second) {
        m_pressed = false;
        m_swallowRelease = true;
        return true;
      }
      m_pressed = true;
      m_pressTime = e->timestamp();
      m_pressAt = e->globalPosition();
      break;
    }
    case QEvent::MouseButtonDblClick:
      // Its press was the second one, already dealt with; a button would take this
      // for one more press.
      return true;
    case QEvent::MouseButtonRelease:
      if (m_swallowRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_swallowRelease = false;
        return true;
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
