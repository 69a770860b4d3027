/*
 * Brings a GL context's frames into an X11 window by one of two paths, picked by the context's
 * window path: an EGL window surface that is drawn into and swapped, or a shared-memory image that
 * is put into the window. MakeSurface fills either m_surface or m_shared, and DropSurface detaches
 * the window from the context before releasing it. Attach has to succeed for a target before Show
 * accepts it; a target of another size has the surface made anew there. PutSharedImage serves the
 * shared-memory path, once the frame has been read into SharedImage.
 */
#include "platform/rm/GlWindow.h"

#include <QGuiApplication>

#include "platform/rm/GlContext.h"
#include "platform/rm/OverlayLayer.h"
#include "platform/rm/X11SharedImage.h"

namespace rm {

bool GlWindow::NativeWindows() { return qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb"); }

GlWindow::GlWindow(GlContext& context, std::uintptr_t nativeWindow, int width, int height)
    : m_context(context), m_native(nativeWindow), m_width(width), m_height(height) {}

std::unique_ptr<GlWindow> GlWindow::Open(GlContext& context, std::uintptr_t nativeWindow, int width, int height) {
  if (!context.ShowsInWindows() || !nativeWindow) return nullptr;
  std::unique_ptr<GlWindow> made(new GlWindow(context, nativeWindow, width, height));
  if (!made->MakeSurface()) return nullptr;
  return made;
}

GlWindow::~GlWindow() { DropSurface(); }

bool GlWindow::MakeSurface() {
  if (m_context.GetWindowPath() == WindowPath::SharedImage) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_shared = X11SharedImage::Open(x11 ? x11->connection() : nullptr, static_cast<std::uint32_t>(m_native), m_width,
                                    m_height);
    if (!m_shared) return false;
    ++m_surfacesMade;
    return true;
  }
  const EGLDisplay display = m_context.Display();
  // The depth buffer of the back buffer's 16-bit Z-buffer, and a back buffer
  // that keeps the frame after the swap, so that it can still be read.
  const EGLint wanted[] = {EGL_SURFACE_TYPE,
                           EGL_WINDOW_BIT | EGL_SWAP_BEHAVIOR_PRESERVED_BIT,
                           EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_BIT,
                           EGL_RED_SIZE,
                           8,
                           EGL_GREEN_SIZE,
                           8,
                           EGL_BLUE_SIZE,
                           8,
                           EGL_DEPTH_SIZE,
                           16,
                           EGL_NONE};
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, configs, 64, &count)) return false;
  // The first configuration with exactly 16 depth bits that matches the
  // window's visual.
  unsigned long window = m_native;
  // eglChooseConfig takes the depth size as a minimum, so 24-bit configurations turn up in the
  // list too and are passed over here. Where a configuration does not fit the window's visual,
  // surface creation fails and the loop tries the next one.
  for (EGLint i = 0; i < count && m_surface == EGL_NO_SURFACE; ++i) {
    EGLint depth = 0;
    if (!eglGetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &depth) || depth != 16) continue;
    // For X11 the platform call takes a pointer to the window's id, not the id itself.
    m_surface = eglCreatePlatformWindowSurface(display, configs[i], &window, nullptr);
  }
  if (m_surface == EGL_NO_SURFACE) return false;
  if (!eglSurfaceAttrib(display, m_surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
    DropSurface();
    return false;
  }
  ++m_surfacesMade;
  // A new surface has no layer texture behind it, so the next Show has to upload the whole layer,
  // not just its changed part.
  m_overlayIsNew = true;
  return true;
}

void GlWindow::DropSurface() {
  if (m_shared) {
    m_context.DetachWindow(*this);
    m_shared.reset();
    return;
  }
  if (m_surface == EGL_NO_SURFACE) return;
  m_context.DetachWindow(*this);
  eglDestroySurface(m_context.Display(), m_surface);
  m_surface = EGL_NO_SURFACE;
}

bool GlWindow::Attach(const RenderTarget& target) {
  if (!target.id) return false;
  if (m_context.AttachedWindow(target) == this) return true;
  // If MakeSurface failed last time, both surface members are still empty, so the next Attach
  // tries again even at an unchanged size.
  if ((m_surface == EGL_NO_SURFACE && !m_shared) || target.width != m_width || target.height != m_height) {
    DropSurface();
    m_width = target.width;
    m_height = target.height;
    if (!MakeSurface()) return false;
  }
  return m_context.AttachWindow(target, *this);
}

// Needs the shared-memory path: m_shared is dereferenced unchecked, so ask SharesImage first.
QImage& GlWindow::SharedImage() { return m_shared->Image(); }

bool GlWindow::PutSharedImage(OverlayLayer* overlay, QImage* capture) {
  if (!m_shared) return false;
  if (overlay) overlay->LayOnto(m_shared->Image());
  m_shared->Put();
  if (capture) *capture = m_shared->ReadWindow();
  return true;
}

bool GlWindow::Show(const RenderTarget& target, OverlayLayer* overlay) {
  if (m_context.AttachedWindow(target) != this) return false;
  const bool ok = m_context.ShowInWindow(target, overlay, m_overlayIsNew, m_capture);
  // Cleared after a successful show with a layer; after a failed one the next Show still asks for
  // the full upload.
  if (ok && overlay) m_overlayIsNew = false;
  return ok;
}

}  // namespace rm
