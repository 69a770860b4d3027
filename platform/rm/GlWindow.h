#pragma once
// A window that frames of a GL device go to straight from the GPU: an EGL
// window surface on the window's native window (the device must render on the
// window system's display). The device's target is drawn into the surface,
// the GDI layer blended over it, and the surface swapped; nothing is read back
// unless someone asks for the pixels.
#include <EGL/egl.h>

#include <QImage>
#include <cstdint>
#include <memory>

namespace rm {

class GlContext;
class OverlayLayer;
struct RenderTarget;

class GlWindow {
 public:
  // A surface for frames of the window's size; nullptr when the context cannot
  // show in windows or no surface can be made.
  static std::unique_ptr<GlWindow> Open(GlContext& context, std::uintptr_t nativeWindow, int width, int height);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  GlContext& Context() const { return m_context; }
  std::uintptr_t NativeWindow() const { return m_native; }
  EGLSurface Surface() const { return m_surface; }

  // Makes the target draw into this window from its next frame on. A target
  // of another size than the surface's makes the surface anew, as the window
  // was resized.
  bool Attach(const RenderTarget& target);
  // Shows the target's frame with the layer (when given) over it.
  bool Show(const RenderTarget& target, OverlayLayer* overlay);
  // How many surfaces were made so far (the first one included).
  int SurfacesMade() const { return m_surfacesMade; }
  // Tests only: the window's pixels of each frame, read before the swap.
  void SetCaptureForTesting(QImage* into) { m_capture = into; }

 private:
  GlWindow(GlContext& context, std::uintptr_t nativeWindow, int width, int height);
  bool MakeSurface();
  void DropSurface();

  GlContext& m_context;
  std::uintptr_t m_native;
  EGLSurface m_surface = EGL_NO_SURFACE;
  int m_width = 0, m_height = 0;  // of the targets drawn into the surface
  int m_surfacesMade = 0;
  bool m_overlayIsNew = true;  // the surface has not taken any GDI layer yet
  QImage* m_capture = nullptr;
};

}  // namespace rm
