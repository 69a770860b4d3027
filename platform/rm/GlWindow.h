#pragma once
// A window that frames of a GL device go to without Qt: an EGL window surface
// on the window's native window (the device must render on the window system's
// display), or for a software rasteriser an image in memory shared with the
// X server. The device's target is drawn into the surface, the GDI layer
// blended over it, and the surface swapped; nothing is read back unless
// someone asks for the pixels. Into the shared image, the frame is read as
// the rasteriser's own swap would copy it, the GDI layer laid over it, and
// the image put into the window.
#include <EGL/egl.h>

#include <QImage>
#include <cstdint>
#include <memory>

namespace rm {

class X11SharedImage;
class GlContext;
class OverlayLayer;
struct RenderTarget;

class GlWindow {
 public:
  // Whether the application's windows are X11 windows, which frames can reach
  // without Qt; on other platforms (offscreen) there are none.
  static bool NativeWindows();

  // A surface for frames of the window's size; nullptr when the context cannot
  // show in windows or no surface can be made.
  static std::unique_ptr<GlWindow> Open(GlContext& context, std::uintptr_t nativeWindow, int width, int height);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  GlContext& Context() const { return m_context; }
  std::uintptr_t NativeWindow() const { return m_native; }
  EGLSurface Surface() const { return m_surface; }
  bool SharesImage() const { return m_shared != nullptr; }
  // The shared image to read the next frame into (once the server has taken
  // the last one).
  QImage& SharedImage();
  // Lays the layer (when given) over the frame in the shared image and puts it
  // into the window; `capture` (tests): the window's pixels afterwards.
  bool PutSharedImage(OverlayLayer* overlay, QImage* capture);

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
  std::unique_ptr<X11SharedImage> m_shared;
  int m_width = 0, m_height = 0;  // of the targets drawn into the surface
  int m_surfacesMade = 0;
  bool m_overlayIsNew = true;  // the surface has not taken any GDI layer yet
  QImage* m_capture = nullptr;
};

}  // namespace rm
