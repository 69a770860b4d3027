#pragma once
// The retained-mode engine: makes frames, visuals, lights, materials,
// textures, devices and viewports. Creators hand out one reference in their
// out parameter.
#include <string>

#include "platform/rm/Device.h"
#include "platform/rm/Frame.h"
#include "platform/rm/MeshBuilder.h"
#include "platform/rm/ProgressiveMesh.h"
#include "platform/rm/Viewport.h"

namespace rm {

class Engine : public Object {
 public:
  const char* GetClassName() const override { return "Direct3DRM"; }

  // A frame under parent, or a new root for nullptr.
  HRESULT CreateFrame(Frame* parent, Frame** frame);
  HRESULT CreateMeshBuilder(MeshBuilder** builder);
  HRESULT CreateProgressiveMesh(ProgressiveMesh** mesh);
  HRESULT CreateLightRGB(LightType type, float red, float green, float blue, Light** light);
  HRESULT CreateMaterial(float power, Material** material);
  // A bitmap file (its path is system text, CP932, as every path of the system)
  // or a bitmap resource of the program.
  HRESULT LoadTexture(const std::string& path, Texture** texture);
  HRESULT LoadTextureFromResource(const std::string& name, const std::string& type, Texture** texture);
  // A device on a back buffer; nullptr picks the first hardware device, else
  // the software one. The back buffer's attached Z-buffer, when it has one,
  // becomes the device's depth buffer.
  HRESULT CreateDeviceFromSurface(const Guid* guid, DirectDraw* directDraw, Surface* backBuffer, DWORD flags,
                                  Device** device);
  HRESULT CreateViewport(Device* device, Frame* camera, int x, int y, int width, int height, Viewport** viewport);
};

HRESULT Direct3DRMCreate(Engine** engine);

}  // namespace rm
