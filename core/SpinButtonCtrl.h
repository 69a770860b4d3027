#pragma once
// An up-down control: two arrow buttons beside a buddy edit, holding a position
// within a range. It writes its position into the buddy as an integer, reads the
// buddy's text back before it steps or reports, and answers the arrow keys typed in
// the buddy. Without wrapping, a step stops at the ends of the range.
#include <QWidget>

#include "platform/WinTypes.h"

class QLineEdit;
class QToolButton;

class CSpinButtonCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CSpinButtonCtrl(QWidget* parent = nullptr);

  // Takes the buddy and sits at its right edge, inside its former rectangle.
  void SetBuddy(QLineEdit* buddy);
  QLineEdit* GetBuddy() const { return m_buddy; }

  void SetRange32(int lower, int upper);
  void GetRange32(int* lower, int* upper) const;
  // Sets the position (kept within the range) and writes it into the buddy.
  int SetPos32(int pos);
  // The position in the low word; the high word is nonzero when the buddy's text is
  // no number within the range, and the position is then the last valid one.
  DWORD GetPos();

  // One step up (+1) or down (-1).
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ReadBuddy();
  void WriteBuddy();

  QLineEdit* m_buddy = nullptr;
  QToolButton* m_up;
  QToolButton* m_down;
  int m_lower = 0;
  int m_upper = 100;
  int m_pos = 0;
};
