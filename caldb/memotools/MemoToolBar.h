#pragma once
// The memo pad's tool bar along its bottom edge, in one of two button sets: the
// view bar (New, Modify, Delete, previous, next, Close) and the edit bar (Save,
// Cancel). The images come from bitmap 161 (16 x 15 each); each button sends its
// command to the pad and shows the pad's tip for that command. A double click on
// a button is one command (see CDoubleClickGuard).
#include <QRect>
#include <QWidget>

#include <vector>

class CDoubleClickGuard;
class CWnd;
class QToolButton;

class CMemoToolBar : public QWidget {
  Q_OBJECT
 public:
  enum { IDC_TOOLBAR = 104 };
  struct Button {
    int command;  // 0: a separator
    int image;
  };
  static const std::vector<Button>& ViewButtons();
  static const std::vector<Button>& EditButtons();

  // The guard is the pad's: it outlives every tool bar the pad makes.
  explicit CMemoToolBar(CDoubleClickGuard* guard = nullptr) : m_guard(guard) {}
  bool CreateViewBar(CWnd* parent, int id = IDC_TOOLBAR) { return Build(parent, id, ViewButtons()); }
  bool CreateEditBar(CWnd* parent, int id = IDC_TOOLBAR) { return Build(parent, id, EditButtons()); }

  // The rectangles of the buttons that are no separators, in the parent's
  // co-ordinates (the pad's outline takes them in).
  std::vector<QRect> ButtonRects() const;
  QToolButton* ButtonOf(int command) const;

 private:
  bool Build(CWnd* parent, int id, const std::vector<Button>& buttons);
  CDoubleClickGuard* m_guard;
  std::vector<std::pair<int, QToolButton*>> m_buttons;
};
