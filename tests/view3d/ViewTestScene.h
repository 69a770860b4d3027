#pragma once
// The 3D view's wrappers set up as the calendar uses them: a DirectDraw window
// of a given size, the device the settings choose, a root with a camera at
// (0, 0, -55) looking along +z, and ambient and directional lights.
#include <memory>
#include <vector>

#include "view3d/D3DDeviceEnum.h"
#include "view3d/Direct3DRMDevice.h"
#include "view3d/Direct3DRMFrame.h"
#include "view3d/Direct3DRMLight.h"
#include "view3d/Direct3DRMMaterial.h"
#include "view3d/Direct3DRMMesh.h"
#include "view3d/Direct3DRMMeshBuilder3.h"
#include "view3d/Direct3DRMProgressiveMesh.h"
#include "view3d/Direct3DRMTexture.h"
#include "view3d/Direct3DRMViewport.h"
#include "view3d/DirectDrawWindow.h"

namespace viewtest {

struct Scene {
  CDirectDrawWindow window;
  CD3DDeviceEnum devices;
  CDirect3DRMFrame root, camera, lights;
  CDirect3DRMLight ambient, directional;
  CDirect3DRMDevice device;
  CDirect3DRMViewport viewport;

  bool Make(int width, int height, D3DRMRENDERQUALITY quality = D3DRMRENDER_GOURAUD);
  // Clear, render, update; the back buffer's pixels.
  const QImage& Frame();
};

// A glyph as the glyph pool makes it: frame, duplicate of its mesh at a detail,
// builder with the material of the calendar.
struct Glyph {
  std::unique_ptr<CDirect3DRMFrame> frame;
  std::unique_ptr<CDirect3DRMProgressiveMesh> mesh;
  std::unique_ptr<CDirect3DRMMeshBuilder3> builder;
};
Glyph MakeGlyph(CDirect3DRMFrame* parent, const char* meshName, float detail, float x, float y, float z);

// What a pick callback heard: the builders it was handed, in order.
struct Picks {
  std::vector<CDirect3DRMMeshBuilder3*> picked;
  static BOOL Record(CDirect3DRMMeshBuilder3* builder, void* data) {
    static_cast<Picks*>(data)->picked.push_back(builder);
    return TRUE;
  }
};

}  // namespace viewtest
