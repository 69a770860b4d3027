/*
 * Keeps a map from each window to its presenter, so that a copy to the screen can find where to
 * draw. Present stores the pixels and asks for a repaint; Paint draws them when the window handles
 * it.
 */
#include "platform/rm/WindowPresenter.h"

#include <cstring>
#include <unordered_map>

namespace rm {
namespace {
// Presenters live on the user-interface thread only.
std::unordered_map<const QWidget*, WindowPresenter*>& Registry() {
  static std::unordered_map<const QWidget*, WindowPresenter*> r;
  return r;
}
}  // namespace

WindowPresenter::WindowPresenter(QWidget* window) : m_window(window) { Registry()[window] = this; }

WindowPresenter::~WindowPresenter() {
  auto it = Registry().find(m_window);
  // A later presenter for the same window takes over the entry, and the older one must not remove
  // it.
  if (it != Registry().end() && it->second == this) Registry().erase(it);
}

WindowPresenter* WindowPresenter::For(const QWidget* window) {
  auto it = Registry().find(window);
  return it == Registry().end() ? nullptr : it->second;
}

void WindowPresenter::Present(const QImage& source, const QRect& sourceRect, const QPoint& screenTopLeft) {
  const QRect part = sourceRect & source.rect();
  if (part.isEmpty()) return;
  // Reuse the picture's buffer from frame to frame.
  if (m_picture.size() != part.size() || m_picture.format() != source.format())
    m_picture = QImage(part.size(), source.format());
  // Bytes of one row without padding: 100 pixels at 32 bits give 400. Rows are copied singly
  // because the two strides may differ.
  const int bytes = part.width() * (source.depth() / 8);
  for (int y = 0; y < part.height(); ++y)
    std::memcpy(m_picture.scanLine(y), source.constScanLine(part.top() + y) + part.left() * (source.depth() / 8),
                static_cast<std::size_t>(bytes));
  m_origin = m_window->mapFromGlobal(screenTopLeft);
  m_window->update();
}

void WindowPresenter::Paint(QPainter& painter) const {
  if (!m_picture.isNull()) painter.drawImage(m_origin, m_picture);
}

}  // namespace rm
