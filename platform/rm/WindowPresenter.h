#pragma once
// Shows what is copied to the primary surface in a window. The window owns a
// presenter and paints it from its paint handler; a copy to the primary surface
// whose clipper names that window lands here and asks the window to repaint.
// Qt clips the paint to the window's visible parts.
//
// Under X11 a frame that a GL device left on the GPU goes to the window
// straight through OpenGL instead (GlWindow), for the devices that show in
// windows (GlDevices): the window is then a native window that Qt does not
// paint, and nothing is read back.
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QWidget>
#include <memory>

namespace rm {

class Device;
class GlContext;
class GlWindow;
class OverlayLayer;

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
  // Takes a part of an image (a whole one shared, a part copied), placed at a
  // point in screen co-ordinates.
  void Present(const QImage& source, const QRect& sourceRect, const QPoint& screenTopLeft);

  // The window's GL surface for frames of that context, or nullptr when they
  // cannot go to the window through OpenGL.
  GlWindow* WindowFor(GlContext& context);
  // Shows a device's frame from the GPU with the layer over it, at a point in
  // screen co-ordinates; false when it could not (the caller copies instead).
  bool Show(Device& device, OverlayLayer* overlay, const QPoint& screenTopLeft);
  // The window shows its frames through OpenGL: Qt must not paint it.
  bool ShowsThroughGl() const { return m_gl != nullptr; }
  GlWindow* GlWindowForTesting() const { return m_gl.get(); }
  // Frames of this window are copied from now on.
  void RefuseGl() {
    m_glRefused = true;
    DropGl();
  }
  // Tests only: off, every frame is read back and painted by Qt.
  void SetThroughGlForTesting(bool allowed);

 private:
  void DropGl();

  QWidget* m_window;
  QImage m_picture;
  QPoint m_origin;
  std::unique_ptr<GlWindow> m_gl;
  bool m_glRefused = false;  // a surface could not be made for this window
  bool m_glAllowed = true;
};

}  // namespace rm
