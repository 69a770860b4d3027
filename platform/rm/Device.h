#pragma once
// A 3D device: renders for the back-buffer surface it was made on. Rendering
// goes to an OpenGL framebuffer of the surface's size; Update brings the
// finished frame into the surface's pixels, where GDI can draw on it.
#include <memory>
#include <string>

#include "platform/rm/DirectDraw.h"

namespace rm {

class GlContext;
class GlWindow;
struct RenderTarget;
struct FrameTimes;

class Device : public Object {
 public:
  ~Device() override;
  const char* GetClassName() const override { return "Device"; }

  int GetWidth() const;
  int GetHeight() const;
  // Shade mode | light mode | fill mode (kShade..., kLight..., kFill...).
  HRESULT SetQuality(DWORD quality);
  DWORD GetQuality() const { return m_quality; }
  // Draws what the viewports were asked for since the last update and brings
  // the finished frame into the back buffer's pixels. When the back buffer's
  // window shows frames straight from the GPU, the frame stays there until it
  // is copied to the window, and is read back only if someone asks for the
  // pixels first.
  HRESULT Update();
  // What the last update cost: drawing and reading back, in milliseconds.
  double LastDrawMs() const;
  double LastReadMs() const;
  // An update draws again only what changed since the last one, with the
  // same pixels as drawing everything. Off, every update draws everything;
  // LUMI_FULL_REDRAW=1 in the environment makes that the standard.
  void SetPartialRedraw(bool on) { m_partialRedraw = on; }
  bool GetPartialRedraw() const { return m_partialRedraw; }
  // How the last update drew: everything, or this many pixels (0: nothing).
  bool LastUpdateFull() const;
  long long LastRedrawnPixels() const;
  const std::string& GetName() const { return m_name; }
  Surface* GetSurface() const { return m_surface.Get(); }

  // For the viewports of this device and the window showing its frames.
  GlContext* Context() const { return m_context; }
  const RenderTarget& Target() const { return *m_target; }
  bool HasDepth() const;

 private:
  friend class Engine;
  friend class Surface;
  Device(GlContext* context, std::string name, Ptr<Surface> surface);
  // The window that shows this device's frames from the GPU, or nullptr.
  GlWindow* WindowToShowIn() const;
  // Reads the last frame into the image; true when what it read holds the GDI
  // layer shown over it (a window surface's back buffer does, the stripes
  // never).
  bool ReadInto(QImage& image);

  GlContext* m_context;
  std::string m_name;
  Ptr<Surface> m_surface;
  std::unique_ptr<RenderTarget> m_target;
  std::unique_ptr<FrameTimes> m_times;
  DWORD m_quality = kShadeFlat | kLightOn | kFillSolid;
  bool m_partialRedraw;
};

}  // namespace rm
