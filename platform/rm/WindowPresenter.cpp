#include "platform/rm/WindowPresenter.h"

#include <QCoreApplication>
#include <cstring>
#include <unordered_map>

#include "platform/rm/Device.h"
#include "platform/rm/GlContext.h"
#include "platform/rm/GlWindow.h"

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
  DropGl();
  auto it = Registry().find(m_window);
  if (it != Registry().end() && it->second == this) Registry().erase(it);
}

WindowPresenter* WindowPresenter::For(const QWidget* window) {
  auto it = Registry().find(window);
  return it == Registry().end() ? nullptr : it->second;
}

void WindowPresenter::Present(const QImage& source, const QRect& sourceRect, const QPoint& screenTopLeft) {
  const QRect part = sourceRect & source.rect();
  if (part.isEmpty()) return;
  // A copied picture is painted by Qt again.
  DropGl();
  m_origin = m_window->mapFromGlobal(screenTopLeft);
  m_window->update();
  // A whole image is shared, not copied: whoever writes on it next copies it,
  // or (a device reading a frame whole) takes a new one.
  if (part == source.rect()) {
    m_picture = source;
    return;
  }
  // Reuse the picture's buffer from frame to frame.
  if (m_picture.size() != part.size() || m_picture.format() != source.format() || !m_picture.isDetached())
    m_picture = QImage(part.size(), source.format());
  const int bytes = part.width() * (source.depth() / 8);
  for (int y = 0; y < part.height(); ++y)
    std::memcpy(m_picture.scanLine(y), source.constScanLine(part.top() + y) + part.left() * (source.depth() / 8),
                static_cast<std::size_t>(bytes));
}

void WindowPresenter::Paint(QPainter& painter) const {
  if (!m_picture.isNull()) painter.drawImage(m_origin, m_picture);
}

GlWindow* WindowPresenter::WindowFor(GlContext& context) {
  if (!m_glAllowed || !GlWindow::NativeWindows() || !context.ShowsInWindows() || !m_window->isVisible()) return nullptr;
  if (!m_window->testAttribute(Qt::WA_NativeWindow)) {
    // A window of its own on the X server, for a GL surface. Its siblings stay
    // drawn by Qt.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    m_window->setAttribute(Qt::WA_NativeWindow);
  }
  const auto native = static_cast<std::uintptr_t>(m_window->winId());
  if (m_gl && &m_gl->Context() == &context && m_gl->NativeWindow() == native) return m_gl.get();
  if (m_glRefused) return nullptr;
  DropGl();
  m_gl = GlWindow::Open(context, native, m_window->width(), m_window->height());
  if (!m_gl) {
    m_glRefused = true;
    return nullptr;
  }
  // From now on the frames reach the window through OpenGL alone.
  m_window->setAttribute(Qt::WA_PaintOnScreen);
  m_picture = QImage();
  return m_gl.get();
}

bool WindowPresenter::Show(Device& device, OverlayLayer* overlay, const QPoint& screenTopLeft) {
  // Frames drawn into the window fill it from its top-left corner.
  if (m_window->mapFromGlobal(screenTopLeft) != QPoint(0, 0)) return false;
  GlWindow* window = WindowFor(*device.Context());
  return window && window->Show(device.Target(), overlay);
}

void WindowPresenter::SetThroughGlForTesting(bool allowed) {
  m_glAllowed = allowed;
  if (!allowed) DropGl();
}

void WindowPresenter::DropGl() {
  if (!m_gl) return;
  m_gl.reset();
  m_window->setAttribute(Qt::WA_PaintOnScreen, false);
}

}  // namespace rm
