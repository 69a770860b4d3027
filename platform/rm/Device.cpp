/*
 * Holds the GL target that a device draws on and passes each Update to the context, which renders,
 * fills the surface's image and records the timings the Last getters read. Size and depth come
 * from the target, so they mean nothing until the engine has had CreateTarget fill it.
 */
#include "platform/rm/Device.h"

#include <cstdlib>
#include <cstring>

#include "platform/rm/GlContext.h"

namespace rm {
namespace {

// Unset, empty and exactly "0" keep partial redraws on; other text, even "no", turns them off.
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

// Also runs when the engine's CreateTarget failed, so DestroyTarget must cope with such a target.
Device::~Device() { m_context->DestroyTarget(*m_target); }

int Device::GetWidth() const { return m_target->width; }
int Device::GetHeight() const { return m_target->height; }
bool Device::HasDepth() const { return m_target->depth; }

HRESULT Device::SetQuality(DWORD quality) {
  const DWORD shade = quality & kShadeMask, light = quality & kLightMask, fill = quality & kFillMask;
  // A refused value leaves the old quality in place.
  if (shade > kShadeGouraud || (light != kLightOn && light != kLightOff) ||
      (fill != kFillSolid && fill != kFillWireframe && fill != kFillPoints) ||
      (quality & ~(kShadeMask | kLightMask | kFillMask)))
    return kBadValue;
  m_quality = quality;
  return kOk;
}

HRESULT Device::Update() {
  return m_context->Execute(*m_target, m_surface->Image(), m_times.get(), m_partialRedraw) ? kOk : kDeviceFailed;
}

double Device::LastDrawMs() const { return m_times->draw; }
double Device::LastReadMs() const { return m_times->read; }
bool Device::LastUpdateFull() const { return m_times->full; }
long long Device::LastRedrawnPixels() const { return m_times->pixels; }

}  // namespace rm
