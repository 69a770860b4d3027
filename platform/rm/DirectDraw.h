#pragma once
// Drawing surfaces for one window: the primary surface (the window on the
// screen), off-screen back buffers (images the 3D device renders into and GDI
// draws on), Z-buffers, and the clipper that binds the primary surface to a
// window.
//
// Surfaces lie in video or system memory. Each kind has a budget; a surface
// that does not fit in what is left of it is refused, so large windows fail
// the way small video memories made them fail.
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rm/Object.h"

namespace rm {

// Surface description flags: which members are valid.
inline constexpr DWORD kDescCaps = 0x00000001;
inline constexpr DWORD kDescHeight = 0x00000002;
inline constexpr DWORD kDescWidth = 0x00000004;
inline constexpr DWORD kDescPixelFormat = 0x00001000;
inline constexpr DWORD kDescZBufferBitDepth = 0x00000040;

// Surface capabilities.
inline constexpr DWORD kCaps3DDevice = 0x00002000;
inline constexpr DWORD kCapsOffscreenPlain = 0x00000040;
inline constexpr DWORD kCapsPrimarySurface = 0x00000200;
inline constexpr DWORD kCapsSystemMemory = 0x00000800;
inline constexpr DWORD kCapsVideoMemory = 0x00004000;
inline constexpr DWORD kCapsZBuffer = 0x00020000;

// Blt flags.
inline constexpr DWORD kBltWait = 0x01000000;

// Cooperative levels.
inline constexpr DWORD kCoopNormal = 0x00000008;

struct SurfaceDesc {
  DWORD size = sizeof(SurfaceDesc);  // must be set; other sizes are refused
  DWORD flags = 0;
  DWORD height = 0;
  DWORD width = 0;
  DWORD zBufferBitDepth = 0;
  DWORD caps = 0;
};

enum class MemoryKind { System = 0, Video = 1 };

// The budgets (bytes of live surfaces) of each memory kind.
void SetSurfaceMemoryLimit(MemoryKind kind, std::uint64_t bytes);
std::uint64_t GetSurfaceMemoryLimit(MemoryKind kind);
std::uint64_t GetSurfaceMemoryInUse(MemoryKind kind);

class Clipper : public Object {
 public:
  const char* GetClassName() const override { return "Clipper"; }
  HRESULT SetHWnd(DWORD flags, HWND window);
  HWND GetHWnd() const { return m_window; }

 private:
  HWND m_window = nullptr;
};

class Device;
class OverlayLayer;

class Surface : public Object {
 public:
  enum class Kind { Primary, Offscreen, ZBuffer };
  ~Surface() override;
  const char* GetClassName() const override { return "Surface"; }

  Kind GetKind() const { return m_kind; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  MemoryKind Memory() const { return m_memory; }
  HRESULT GetSurfaceDesc(SurfaceDesc* desc) const;

  HRESULT AddAttachedSurface(Surface* surface);
  // nullptr detaches every attached surface.
  HRESULT DeleteAttachedSurface(DWORD flags, Surface* surface);
  Ptr<Surface> GetAttachedZBuffer() const;

  HRESULT SetClipper(Clipper* clipper);
  Ptr<Clipper> GetClipper() const { return m_clipper; }

  // Copies a part of an off-screen surface. On the primary surface the
  // destination is in screen co-ordinates and the picture goes to the window
  // of the clipper (see WindowPresenter); nullptr rectangles mean whole surfaces.
  HRESULT Blt(const RECT* destination, Surface* source, const RECT* sourceRect, DWORD flags);

  // A GDI context drawing on an off-screen surface, until ReleaseDC.
  HRESULT GetDC(HDC* dc);
  HRESULT ReleaseDC(HDC dc);

  // The pixels of an off-screen surface (RGB32), null for the others. A frame
  // that a device left on the GPU for a window is read back first, with what
  // GDI drew over it.
  QImage& Image();
  // The window of the cooperative level of the DirectDraw object that made it.
  HWND GetWindow() const { return m_window; }

 private:
  friend class DirectDraw;
  friend class Device;
  Surface(Kind kind, int width, int height, MemoryKind memory, int zDepth);
  // The device's frame stays on the GPU; GDI draws on a layer over it until
  // the frame is shown or read. nullptr: the pixels are in the image.
  void SetFrameOnGpu(Device* device);
  Device* FrameOnGpu() const { return m_onGpu; }
  void ReadFrameFromGpu();

  Kind m_kind;
  int m_width, m_height;
  MemoryKind m_memory;
  int m_zDepth;
  std::uint64_t m_bytes;
  QImage m_image;
  std::vector<Ptr<Surface>> m_attached;
  Ptr<Clipper> m_clipper;
  HDC m_dc = nullptr;
  HWND m_window = nullptr;
  Device* m_onGpu = nullptr;
  std::unique_ptr<OverlayLayer> m_overlay;
  bool m_dcOnOverlay = false;
  bool m_overlayInFrame = false;  // the frame on the GPU was shown, with the layer
};

class Direct3D;

class DirectDraw : public Object {
 public:
  const char* GetClassName() const override { return "DirectDraw"; }

  // nullptr selects the display the program runs on.
  HRESULT Initialize(const Guid* driver);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT CreateSurface(const SurfaceDesc* desc, Surface** surface);
  HRESULT CreateClipper(DWORD flags, Clipper** clipper);
  // The 3D device enumeration of this display.
  HRESULT QueryDirect3D(Direct3D** direct3d);

 private:
  bool m_initialized = false;
  HWND m_window = nullptr;
};

HRESULT DirectDrawCreate(DirectDraw** out);

}  // namespace rm
