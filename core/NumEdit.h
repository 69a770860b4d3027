#pragma once
// An edit control that takes only digits. It is attached to an edit of a dialog by
// the edit's control id. Of the typed characters only "0" to "9" and backspace
// reach the edit; every other character, control characters included, is
// discarded. Keys that type nothing (the arrows, Home, End, Delete) and the keys
// the dialog handles (Enter, Escape, Tab) work as before. Text that arrives other
// than typed (pasted or composed by an input method) is refused unless it is all
// digits.
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include "platform/WinTypes.h"

class CWnd;
class QKeyEvent;

class CNumEdit : public QObject {
  Q_OBJECT
 public:
  CNumEdit() = default;

  // Attaches to the edit control `id` of `parent`; FALSE when there is none.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  BOOL Attach(QLineEdit* edit);
  QLineEdit* GetEdit() const { return m_edit; }

  // The most characters the edit takes.
  void LimitText(int chars);

  // Whether a key press is a typed character that the edit must not see.
  static bool Refuses(const QKeyEvent& e);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QLineEdit> m_edit;
};
