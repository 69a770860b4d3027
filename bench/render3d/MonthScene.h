#pragma once
// The month scene of the 3D calendar, as the benchmarks draw it at 800 x 600:
// the rig with its lights, 66 glyphs of December 2001 at the default detail
// over a background picture, the orbit glyph circling the month and the
// frame-rate figure and the named-day ticker drawn over every frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "view3d/D3DDeviceEnum.h"
#include "view3d/Direct3DRMDevice.h"
#include "view3d/Direct3DRMFrame.h"
#include "view3d/Direct3DRMLight.h"
#include "view3d/Direct3DRMMeshBuilder3.h"
#include "view3d/Direct3DRMProgressiveMesh.h"
#include "view3d/Direct3DRMTexture.h"
#include "view3d/Direct3DRMViewport.h"
#include "view3d/DirectDrawWindow.h"

namespace bench {

inline constexpr int kWidth = 800, kHeight = 600;

class MonthScene {
 public:
  // Ends the program with a message when the scene cannot be made.
  explicit MonthScene(std::size_t glyphLimit = 66);

  // How the glyphs move from frame to frame.
  enum class Motion {
    Settled,  // the day glyphs stand still, the orbit glyph turns, today's glyph blinks
    Moving,   // every glyph turns, as while a month changes
  };
  void SetMotion(Motion motion);
  // Moves the scene by 16 ms, renders, reads back and draws the overlay.
  // Returns the milliseconds that took; `renderMs` gets those of the
  // rendering and read-back alone.
  double Frame(const char* fpsText, double* renderMs = nullptr);
  CDirect3DRMDevice& Device() { return m_device; }
  CDirect3DRMFrame& Root() { return m_root; }
  std::size_t Glyphs() const { return m_glyphs.size(); }
  std::size_t Faces() const { return m_faces; }
  // The glyphs facing the camera as they started.
  void FaceTheCamera();
  CDirectDrawSurface* BackBuffer() { return m_window.GetBackBuffer(); }
  void DrawOverlay(const char* fpsText, bool ticker);

 private:
  struct Glyph {
    std::unique_ptr<CDirect3DRMFrame> slot, cell, offset;
    std::unique_ptr<CDirect3DRMProgressiveMesh> mesh;
    std::unique_ptr<CDirect3DRMMeshBuilder3> builder;
  };

  CDirectDrawWindow m_window;
  CD3DDeviceEnum m_devices;
  CDirect3DRMFrame m_root, m_camera, m_rig, m_objects, m_lights, m_calendar, m_grid;
  CDirect3DRMFrame m_orbitA, m_orbitB, m_orbitGlyph;
  CDirect3DRMLight m_ambient, m_directional;
  CDirect3DRMDevice m_device;
  CDirect3DRMViewport m_viewport;
  CDirect3DRMTexture m_picture;
  CDirect3DRMProgressiveMesh m_digits[10];
  std::unique_ptr<CDirect3DRMProgressiveMesh> m_orbitMesh;
  std::vector<Glyph> m_glyphs;
  std::size_t m_faces = 0;
  std::size_t m_today = 0;
  int m_blinkTimer = 0, m_blinkPhase = 1;
  CFont m_font;
  std::string m_ticker;
};

}  // namespace bench
