#pragma once
// Sorts the left clicks of an icon in an X11 tray into a press or a double click.
// Such a tray reports the first press of a double click before anyone knows that a
// second one follows, and the menu that the press opens would take the second
// press for itself: the double click would only close the menu. So a press is
// held back for the double-click interval; a double click within it is told
// instead, and the press is dropped.
#include <QObject>
#include <QTimer>

#include <functional>

#include "platform/WinTypes.h"

class CPressOrDoubleClick : public QObject {
 public:
  using Report = std::function<void(UINT mouseMessage)>;
  // intervalMs: the desktop's double-click interval.
  CPressOrDoubleClick(int intervalMs, Report report);

  void Press();        // tells WM_LBUTTONDOWN once no double click followed
  void DoubleClick();  // tells WM_LBUTTONDBLCLK at once
  bool IsHolding() const { return m_held.isActive(); }

 private:
  QTimer m_held;
  Report m_report;
};
