#pragma once
// One command per double click on the buttons it watches. The memo pad rebuilds its
// tool bar at every mode change, under the pointer: without this, the second press
// of a double click lands on whatever button now lies there (a double click on
// Cancel deletes the shown memo) or repeats the command (a double click on Delete
// deletes two memos). The second press of a double click, by the window system's
// own measure (time and distance from the first press), is swallowed with its
// release, on whichever watched button it lands; a third press is a new click.
#include <QObject>
#include <QPointF>

class QWidget;

class CDoubleClickGuard : public QObject {
 public:
  explicit CDoubleClickGuard(QObject* parent = nullptr) : QObject(parent) {}
  void Watch(QWidget* button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_pressed = false;  // a first press was seen
  unsigned long m_pressTime = 0;
  QPointF m_pressAt;
  bool m_swallowRelease = false;
};
