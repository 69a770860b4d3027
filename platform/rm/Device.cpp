/*
 * Draws one frame per Update into the device's render target and settles where the finished pixels
 * live: on the GPU when the back buffer's window can take the target, otherwise in the surface's
 * image. While a frame waits on the GPU, the surface keeps a plain pointer to the device and calls
 * ReadInto through it once the pixels are needed. The context must outlive the device, whose
 * destructor still uses it.
 */
#include "platform/rm/Device.h"

#include <cstdlib>
#include <cstring>

#include "platform/Wnd.h"
#include "platform/rm/GlContext.h"
#include "platform/rm/GlWindow.h"
#include "platform/rm/WindowPresenter.h"

namespace rm {
namespace {

// Unset, empty or exactly "0" keeps partial redraws on; any other value, even "00", turns them
// off.
bool PartialRedrawByDefault() {
  const char* full = std::getenv("LUMI_FULL_REDRAW");
  return !full || !*full || std::strcmp(full, "0") == 0;
}

}  // namespace

Device::Device(GlContext* context, std::string name, Ptr<Surface> surface)
    : m_context(context),
      m_name(std::move(name)),
      m_surface(std::move(surface)),
      m_target(std::make_unique<RenderTarget>()),
      m_times(std::make_unique<FrameTimes>()),
      m_partialRedraw(PartialRedrawByDefault()) {}

Device::~Device() {
  // The back buffer keeps the last frame.
  if (m_surface->FrameOnGpu() == this) m_surface->ReadFrameFromGpu();
  // The read above needs the target, so it is destroyed only afterwards.
  m_context->DestroyTarget(*m_target);
}

int Device::GetWidth() const { return m_target->width; }
int Device::GetHeight() const { return m_target->height; }
bool Device::HasDepth() const { return m_target->depth; }

HRESULT Device::SetQuality(DWORD quality) {
  const DWORD shade = quality & kShadeMask, light = quality & kLightMask, fill = quality & kFillMask;
  // Each field is checked by itself and stray bits are refused; a bad value leaves the old quality
  // in place.
  if (shade > kShadeGouraud || (light != kLightOn && light != kLightOff) ||
      (fill != kFillSolid && fill != kFillWireframe && fill != kFillPoints) ||
      (quality & ~(kShadeMask | kLightMask | kFillMask)))
    return kBadValue;
  m_quality = quality;
  return kOk;
}

GlWindow* Device::WindowToShowIn() const {
  if (!m_context->ShowsInWindows()) return nullptr;
  CWnd* window = FromHandle(m_surface->GetWindow());
  WindowPresenter* presenter = window ? WindowPresenter::For(window) : nullptr;
  return presenter ? presenter->WindowFor(*m_context) : nullptr;
}

bool Device::ReadInto(QImage& image) {
  const GlWindow* window = m_context->AttachedWindow(*m_target);
  m_context->ReadBack(*m_target, image);
  return window && !window->SharesImage();
}

HRESULT Device::Update() {
  GlWindow* window = WindowToShowIn();
  const bool onGpu = window && window->Attach(*m_target);
  // A window that cannot take the frames shows them copied, painted by Qt.
  if (window && !onGpu) WindowPresenter::For(FromHandle(m_surface->GetWindow()))->RefuseGl();
  // A frame left on the GPU before and never shown is replaced by this one.
  m_surface->SetFrameOnGpu(nullptr);
  if (!m_context->Execute(*m_target, m_surface->m_image, m_times.get(), m_partialRedraw, !onGpu)) return kDeviceFailed;
  // Marked only after drawing succeeded: on failure the surface already counts as having no frame
  // on the GPU, so no later read asks for an unfinished one.
  if (onGpu) m_surface->SetFrameOnGpu(this);
  return kOk;
}

double Device::LastDrawMs() const { return m_times->draw; }
double Device::LastReadMs() const { return m_times->read; }
bool Device::LastUpdateFull() const { return m_times->full; }
long long Device::LastRedrawnPixels() const { return m_times->pixels; }

}  // namespace rm
