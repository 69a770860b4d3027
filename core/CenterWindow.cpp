/*
 * Centres the frame, title bar included, within the screen area left free by panels; without any
 * screen the window stays put.
 */
#include "core/CenterWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterInWorkArea(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}
