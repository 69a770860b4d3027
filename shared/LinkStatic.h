#pragma once
// Static text that behaves as a link: underlined, blue (purple once visited), a
// hand cursor, and a click opens its address (or its own text when no address was
// set) in the user's viewer. An address that cannot be opened (the viewer's opener
// ends with a failure) only beeps.
#include <QLabel>

#include <functional>
#include <string>

#include "platform/WinTypes.h"

class CLinkStatic : public QLabel {
  Q_OBJECT
 public:
  explicit CLinkStatic(QWidget* parent = nullptr);

  void SetAddress(const std::string& address) { m_address = address; }  // CP932
  bool IsVisited() const { return m_visited; }
  COLORREF TextColor() const { return m_visited ? m_visitedColor : m_linkColor; }

  // What opens an address (the shell by default); tests replace it.
  using Opener = std::function<bool(const std::string&)>;
  static void SetOpenerForTesting(Opener opener);

  void OnClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void OnOpened(bool opened);
  void ApplyColor();

  COLORREF m_linkColor = 0xFF0000;     // blue
  COLORREF m_visitedColor = 0x800080;  // purple
  bool m_visited = false;
  std::string m_address;
};
