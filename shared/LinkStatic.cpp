/*
 * Draws a label as a link and opens its address on a click. OnClicked hands the address to the
 * test opener, if one is set, or to the shell; both report to OnOpened, which marks the link
 * visited only on success.
 */
#include "shared/LinkStatic.h"

#include <QApplication>
#include <QMouseEvent>

#include "platform/Cp932.h"
#include "platform/Process.h"

namespace {
CLinkStatic::Opener g_opener;
}

void CLinkStatic::SetOpenerForTesting(Opener opener) { g_opener = std::move(opener); }

CLinkStatic::CLinkStatic(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  setCursor(Qt::PointingHandCursor);
  ApplyColor();
}

void CLinkStatic::ApplyColor() {
  COLORREF c = TextColor();
  QPalette p = palette();
  // COLORREF keeps red in the low byte: 0xFF0000 splits into red 0, green 0, blue 255.
  p.setColor(QPalette::WindowText, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  setPalette(p);
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent* e) {
  // A press dragged off the label and released outside opens nothing.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) OnClicked();
  QLabel::mouseReleaseEvent(e);
}

void CLinkStatic::OnClicked() {
  std::string address = m_address.empty() ? cp932::FromQString(text()) : m_address;
  if (g_opener) {
    OnOpened(g_opener(address));
    return;
  }
  // The opener tells by its exit status whether the address could be opened.
  ShellOpenReported(address, this, [this](bool opened) { OnOpened(opened); });
}

void CLinkStatic::OnOpened(bool opened) {
  if (!opened) {
    QApplication::beep();
    return;
  }
  m_visited = true;
  ApplyColor();
  update();
}
