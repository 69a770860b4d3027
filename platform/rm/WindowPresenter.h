#pragma once
// Shows what is copied to the primary surface in a window. The window owns a
// presenter and paints it from its paint handler; a copy to the primary surface
// whose clipper names that window lands here and asks the window to repaint.
// Qt clips the paint to the window's visible parts.
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QWidget>

namespace rm {

class WindowPresenter {
 public:
  explicit WindowPresenter(QWidget* window);
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Draws the last picture at its place in the window.
  void Paint(QPainter& painter) const;
  const QImage& Picture() const { return m_picture; }
  QPoint Origin() const { return m_origin; }

  // The presenter of a window, or nullptr.
  static WindowPresenter* For(const QWidget* window);
  // Takes a copy of a part of an image, placed at a point in screen co-ordinates.
  void Present(const QImage& source, const QRect& sourceRect, const QPoint& screenTopLeft);

 private:
  QWidget* m_window;
  QImage m_picture;
  QPoint m_origin;
};

}  // namespace rm
