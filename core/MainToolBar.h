#pragma once
// The toolbar along the bottom of the main calendar window: twelve buttons with the
// images of bitmap 133 (16 x 15 each) and, when asked for, text labels from the
// string table. Each button sends its command to the parent window; the parent
// also answers the tool-tip requests (a button whose command gets no text shows no
// tip).
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CWnd;
class QToolButton;

class CMainToolBar : public QWidget {
  Q_OBJECT
 public:
  struct Button {
    int command;
    int image;
    UINT label;  // string number
    bool separatorBefore;
  };
  // The buttons in their order.
  static const std::vector<Button>& Buttons();

  CMainToolBar();

  // Builds the bar as a visible child of `parent` with control id `id`, aligned to
  // the parent's bottom edge; with labels the bar is exactly as tall as its buttons.
  BOOL CreateBar(CWnd* parent, int id, BOOL labels);

  bool HasLabels() const { return m_labels; }
  // The button of a command, or nullptr.
  QToolButton* ButtonOf(int command) const;

  // Where the tip of a command comes from (CP932; empty: no tip).
  using TipSource = std::function<std::string(int command)>;
  void SetTipSource(TipSource source) { m_tips = std::move(source); }
  std::string TipOf(int command) const { return m_tips ? m_tips(command) : std::string(); }

  // The images of bitmap 133, the mask colour made transparent.
  static std::vector<QPixmap> LoadImages();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CWnd* m_parent = nullptr;
  bool m_labels = false;
  std::vector<std::pair<int, QToolButton*>> m_buttons;
  TipSource m_tips;
};
