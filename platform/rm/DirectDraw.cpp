/*
 * Keeps the surfaces of a window and decides, for each access, whether a back buffer's current
 * pixels are in its image or still on the GPU with a GDI layer above them. A device hands a frame
 * over with SetFrameOnGpu; Blt to the primary surface tries to show it from there, while Image, or
 * GetDC after showing, reads it back first. Memory is counted in process-wide budgets:
 * CreateSurface reserves the bytes and the surface's destructor returns them. A DirectDraw object
 * must be initialized before it makes anything, and its cooperative window is copied into the
 * sized surfaces it makes afterwards.
 */
#include "platform/rm/DirectDraw.h"

#include <QPainter>
#include <array>
#include <atomic>

#include "platform/Wnd.h"
#include "platform/rm/Device.h"
#include "platform/rm/Direct3D.h"
#include "platform/rm/OverlayLayer.h"
#include "platform/rm/WindowPresenter.h"

namespace rm {
namespace {

constexpr int kMaxSide = 16384;

struct Budget {
  std::atomic<std::uint64_t> limit;
  std::atomic<std::uint64_t> used{0};
};

// Indexed by the value of MemoryKind, so the order matters: system memory first with 2 GiB, then
// video memory with 512 MiB. A 7680 x 4320 back buffer takes 132,710,400 bytes, about 127 MiB.
std::array<Budget, 2>& Budgets() {
  // Generous defaults: a window as large as an 8K screen fits either kind.
  static std::array<Budget, 2> b{{{std::uint64_t(2) << 30}, {std::uint64_t(512) << 20}}};
  return b;
}

Budget& BudgetOf(MemoryKind kind) { return Budgets()[static_cast<int>(kind)]; }

// Check and addition act as one step: if another thread changes the count in between, the exchange
// fails, reloads it into used, and the limit is tested again. Filling the budget exactly is
// allowed: with a limit of 100 and 60 in use, 40 fits and 41 does not.
bool Reserve(MemoryKind kind, std::uint64_t bytes) {
  Budget& b = BudgetOf(kind);
  std::uint64_t used = b.used.load();
  do {
    if (used + bytes > b.limit.load()) return false;
  } while (!b.used.compare_exchange_weak(used, used + bytes));
  return true;
}

// Right and bottom lie just outside a RECT, so their differences are the size: (10, 20, 110, 70)
// becomes 100 x 50 at (10, 20).
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// Lowering a limit below what is in use frees nothing; it only refuses new surfaces until enough
// are gone.
void SetSurfaceMemoryLimit(MemoryKind kind, std::uint64_t bytes) { BudgetOf(kind).limit = bytes; }
std::uint64_t GetSurfaceMemoryLimit(MemoryKind kind) { return BudgetOf(kind).limit; }
std::uint64_t GetSurfaceMemoryInUse(MemoryKind kind) { return BudgetOf(kind).used; }

HRESULT Clipper::SetHWnd(DWORD, HWND window) {
  m_window = window;
  return kOk;
}

Surface::Surface(Kind kind, int width, int height, MemoryKind memory, int zDepth)
    : m_kind(kind), m_width(width), m_height(height), m_memory(memory), m_zDepth(zDepth), m_bytes(0) {
  if (kind == Kind::Offscreen) {
    m_bytes = std::uint64_t(width) * std::uint64_t(height) * 4;
  } else if (kind == Kind::ZBuffer) {
    // Bits are rounded up to whole bytes, so a 24-bit buffer of 640 x 480 counts 640 * 480 * 3 =
    // 921,600 bytes. A primary surface counts none.
    m_bytes = std::uint64_t(width) * std::uint64_t(height) * std::uint64_t((zDepth + 7) / 8);
  }
}

Surface::~Surface() {
  if (m_dc) DeleteDC(m_dc);
  // Zero means nothing was reserved, as for a primary surface or one whose reservation was
  // refused.
  if (m_bytes) BudgetOf(m_memory).used -= m_bytes;
}

HRESULT Surface::GetSurfaceDesc(SurfaceDesc* desc) const {
  if (!desc) return kInvalidParams;
  if (desc->size != sizeof(SurfaceDesc)) return kInvalidParams;
  desc->flags = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
  desc->width = static_cast<DWORD>(m_width);
  desc->height = static_cast<DWORD>(m_height);
  desc->zBufferBitDepth = 0;
  switch (m_kind) {
    case Kind::Primary:
      desc->caps = kCapsPrimarySurface | kCapsVideoMemory;
      break;
    case Kind::Offscreen:
      desc->caps = kCapsOffscreenPlain | kCaps3DDevice;
      break;
    case Kind::ZBuffer:
      desc->caps = kCapsZBuffer;
      desc->flags |= kDescZBufferBitDepth;
      desc->zBufferBitDepth = static_cast<DWORD>(m_zDepth);
      break;
  }
  // The primary surface already got its memory flag in the switch.
  if (m_kind != Kind::Primary) desc->caps |= m_memory == MemoryKind::Video ? kCapsVideoMemory : kCapsSystemMemory;
  return kOk;
}

HRESULT Surface::AddAttachedSurface(Surface* surface) {
  if (!surface || surface == this) return kInvalidParams;
  if (m_kind != Kind::Offscreen || surface->m_kind != Kind::ZBuffer) return kNotSupported;
  // Sizes must match exactly, since the Z-buffer holds one depth for each pixel of the back
  // buffer.
  if (surface->m_width != m_width || surface->m_height != m_height) return kInvalidParams;
  for (const Ptr<Surface>& s : m_attached)
    if (s.Get() == surface) return kAlreadyInitialized;
  m_attached.emplace_back(surface);
  return kOk;
}

HRESULT Surface::DeleteAttachedSurface(DWORD, Surface* surface) {
  if (!surface) {
    m_attached.clear();
    return kOk;
  }
  for (auto it = m_attached.begin(); it != m_attached.end(); ++it)
    if (it->Get() == surface) {
      m_attached.erase(it);
      return kOk;
    }
  return kNotFound;
}

Ptr<Surface> Surface::GetAttachedZBuffer() const {
  for (const Ptr<Surface>& s : m_attached)
    if (s->m_kind == Kind::ZBuffer) return s;
  return nullptr;
}

HRESULT Surface::SetClipper(Clipper* clipper) {
  m_clipper = Ptr<Clipper>(clipper);
  return kOk;
}

QImage& Surface::Image() {
  ReadFrameFromGpu();
  return m_image;
}

void Surface::SetFrameOnGpu(Device* device) {
  m_onGpu = device;
  m_overlayInFrame = false;
  if (!device) return;
  // The layer is made with the first frame left on the GPU and reused, cleared, for later ones.
  // ReadFrameFromGpu relies on it existing whenever m_onGpu is set.
  if (!m_overlay) m_overlay = std::make_unique<OverlayLayer>(m_width, m_height);
  m_overlay->Clear();
}

void Surface::ReadFrameFromGpu() {
  if (!m_onGpu) return;
  // The pointer is cleared before reading, so from here on the image counts as the place of the
  // pixels.
  Device* device = std::exchange(m_onGpu, nullptr);
  // When the frame was shown with the layer and the read picked up both, laying the layer over it
  // again would blend the GDI drawing twice. Otherwise the drawing is still only in the layer and
  // has to be added.
  if (device->ReadInto(m_image) && m_overlayInFrame) {
    m_overlay->Clear();
  } else {
    m_overlay->CompositeOnto(m_image);
  }
}

HRESULT Surface::Blt(const RECT* destination, Surface* source, const RECT* sourceRect, DWORD) {
  if (!source || source->m_kind != Kind::Offscreen) return kInvalidParams;
  const QRect from = sourceRect ? ToQRect(*sourceRect) : source->m_image.rect();
  if (m_kind == Kind::Primary) {
    CWnd* window = m_clipper ? FromHandle(m_clipper->GetHWnd()) : nullptr;
    WindowPresenter* presenter = window ? WindowPresenter::For(window) : nullptr;
    if (!presenter) return kNoSurface;
    // Only the top left corner of the destination is used here; without one, the picture goes to
    // the window's own origin on the screen.
    const QPoint at = destination ? QPoint(destination->left, destination->top) : window->mapToGlobal(QPoint(0, 0));
    // A whole frame still on the GPU goes to the window from there.
    if (source->m_onGpu && !source->m_overlayInFrame && from == source->m_image.rect() &&
        presenter->Show(*source->m_onGpu, source->m_overlay.get(), at)) {
      // From now on the layer belongs to the shown frame: a second Blt of it takes the path
      // through Image below, and GetDC reads it back before drawing.
      source->m_overlayInFrame = true;
      return kOk;
    }
    presenter->Present(source->Image(), from, at);
    return kOk;
  }
  if (m_kind != Kind::Offscreen) return kNotSupported;
  const QRect to = destination ? ToQRect(*destination) : Image().rect();
  QPainter p(&m_image);
  // Unlike the primary path, this one scales when the two rectangles differ in size.
  p.drawImage(to, source->Image(), from);
  return kOk;
}

HRESULT Surface::GetDC(HDC* dc) {
  if (!dc) return kInvalidParams;
  if (m_kind != Kind::Offscreen) return kNotSupported;
  if (m_dc) return kAlreadyInitialized;  // one context at a time
  // A frame already shown takes further drawing in its pixels.
  if (m_overlayInFrame) ReadFrameFromGpu();
  // Over a frame on the GPU, GDI draws on the layer that the window lays over it.
  m_dcOnOverlay = m_onGpu != nullptr;
  // The choice is kept in m_dcOnOverlay so that ReleaseDC knows whether the layer was drawn on.
  m_dc = CreateImageDC(m_dcOnOverlay ? &m_overlay->Image() : &m_image);
  if (!m_dc) return kFail;
  *dc = m_dc;
  return kOk;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  // The null test matters when no context is out: m_dc is null then, and a null argument would
  // match it.
  if (!dc || dc != m_dc) return kInvalidParams;
  DeleteDC(m_dc);
  m_dc = nullptr;
  if (m_dcOnOverlay) m_overlay->DrawingChanged();
  return kOk;
}

HRESULT DirectDraw::Initialize(const Guid* driver) {
  if (m_initialized) return kAlreadyInitialized;
  if (driver) return kNotFound;  // one display: the one the program runs on
  m_initialized = true;
  return kOk;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  if (!m_initialized) return kNotInitialized;
  if (flags != kCoopNormal) return kNotSupported;  // windowed use only
  m_window = window;
  return kOk;
}

HRESULT DirectDraw::CreateSurface(const SurfaceDesc* desc, Surface** surface) {
  if (!surface) return kInvalidParams;
  *surface = nullptr;
  if (!m_initialized) return kNotInitialized;
  if (!desc || desc->size != sizeof(SurfaceDesc) || !(desc->flags & kDescCaps)) return kInvalidParams;
  const DWORD caps = desc->caps;
  // This flag wins over the others; such a surface has no size, image or budget share of its own.
  if (caps & kCapsPrimarySurface) {
    return HandOut(Ptr<Surface>::Adopt(new Surface(Surface::Kind::Primary, 0, 0, MemoryKind::Video, 0)), surface);
  }
  if (!(desc->flags & kDescWidth) || !(desc->flags & kDescHeight)) return kInvalidParams;
  const int width = static_cast<int>(desc->width), height = static_cast<int>(desc->height);
  // The unsigned values are compared, so a width of 0xFFFFFFFF, which is -1 as an int, is refused
  // as too large.
  if (desc->width == 0 || desc->height == 0 || desc->width > kMaxSide || desc->height > kMaxSide) return kInvalidParams;
  // Without the video flag a surface goes to system memory.
  const MemoryKind memory = (caps & kCapsVideoMemory) ? MemoryKind::Video : MemoryKind::System;
  Surface::Kind kind = Surface::Kind::Offscreen;
  int depth = 0;
  if (caps & kCapsZBuffer) {
    if (!(desc->flags & kDescZBufferBitDepth)) return kInvalidParams;
    depth = static_cast<int>(desc->zBufferBitDepth);
    if (depth != 16 && depth != 24 && depth != 32) return kInvalidParams;
    kind = Surface::Kind::ZBuffer;
  } else if (!(caps & (kCapsOffscreenPlain | kCaps3DDevice))) {
    return kInvalidParams;
  }
  Ptr<Surface> made = Ptr<Surface>::Adopt(new Surface(kind, width, height, memory, depth));
  made->m_window = m_window;
  const std::uint64_t bytes = made->m_bytes;
  // If the reservation fails, made is destroyed on return, and its destructor would otherwise
  // subtract bytes that were never added, wrapping the unsigned count. Once they are restored
  // below, a failed image allocation gives them back the same way.
  made->m_bytes = 0;  // not reserved yet
  if (!Reserve(memory, bytes)) return memory == MemoryKind::Video ? kOutOfVideoMemory : kOutOfMemory;
  made->m_bytes = bytes;
  if (kind == Surface::Kind::Offscreen) {
    made->m_image = QImage(width, height, QImage::Format_RGB32);
    if (made->m_image.isNull()) return kOutOfMemory;
    // A new QImage holds undefined pixels until it is filled.
    made->m_image.fill(Qt::black);
  }
  return HandOut(std::move(made), surface);
}

HRESULT DirectDraw::CreateClipper(DWORD, Clipper** clipper) {
  if (!m_initialized) return kNotInitialized;
  return HandOut(MakeObject<Clipper>(), clipper);
}

HRESULT DirectDraw::QueryDirect3D(Direct3D** direct3d) {
  if (!m_initialized) return kNotInitialized;
  return HandOut(MakeObject<Direct3D>(), direct3d);
}

// The object comes out uninitialized; until Initialize succeeds, its other calls answer
// kNotInitialized.
HRESULT DirectDrawCreate(DirectDraw** out) { return HandOut(MakeObject<DirectDraw>(), out); }

}  // namespace rm
