/*
 * Checks the arguments for each kind of engine object, makes it and hands it out through HandOut.
 * The engine keeps no state or list of what it made. A device needs an off-screen back buffer with
 * any Z-buffer already attached, and a viewport needs that device and a camera frame.
 */
#include "platform/rm/Engine.h"

#include "platform/Resources.h"
#include "platform/rm/Bmp.h"
#include "platform/rm/GlContext.h"
#include "platform/rm/GlDevices.h"

namespace rm {

HRESULT Engine::CreateFrame(Frame* parent, Frame** frame) {
  // Tested before AddChild, as otherwise a call without an out pointer would leave a new frame in
  // the parent.
  if (!frame) return kInvalidParams;
  auto made = MakeObject<Frame>();
  if (parent) {
    const HRESULT hr = parent->AddChild(made.Get());
    if (Failed(hr)) return hr;
  }
  return HandOut(std::move(made), frame);
}

HRESULT Engine::CreateMeshBuilder(MeshBuilder** builder) { return HandOut(MakeObject<MeshBuilder>(), builder); }

HRESULT Engine::CreateProgressiveMesh(ProgressiveMesh** mesh) { return HandOut(MakeObject<ProgressiveMesh>(), mesh); }

HRESULT Engine::CreateLightRGB(LightType type, float red, float green, float blue, Light** light) {
  // There is no default case: a number cast to LightType that matches no case drops through to
  // kBadValue.
  switch (type) {
    case LightType::Ambient:
    case LightType::Point:
    case LightType::Spot:
    case LightType::Directional:
      return HandOut(MakeObject<Light>(type, Color{red, green, blue}), light);
  }
  return kBadValue;
}

HRESULT Engine::CreateMaterial(float power, Material** material) {
  // Written as a negation so that NaN is refused along with negative powers.
  if (!(power >= 0)) return kBadValue;
  return HandOut(MakeObject<Material>(power), material);
}

HRESULT Engine::LoadTexture(const std::string& path, Texture** texture) {
  if (!texture) return kInvalidParams;
  std::string why;
  QImage image = LoadBmpFile(path, &why);
  // The result depends on the exact text LoadBmpFile reports; rewording it there would turn a
  // missing file into kBadFile.
  if (image.isNull()) return why == "cannot open" ? kFileNotFound : kBadFile;
  return HandOut(MakeObject<Texture>(std::move(image)), texture);
}

HRESULT Engine::LoadTextureFromResource(const std::string& name, const std::string& type, Texture** texture) {
  if (!texture) return kInvalidParams;
  auto bytes = FindResource(type, name);
  if (!bytes) return kNotFound;
  QImage image = DecodeBmp(bytes->data(), bytes->size());
  if (image.isNull()) return kBadFile;
  return HandOut(MakeObject<Texture>(std::move(image)), texture);
}

HRESULT Engine::CreateDeviceFromSurface(const Guid* guid, DirectDraw* directDraw, Surface* backBuffer, DWORD,
                                        Device** device) {
  if (!device) return kInvalidParams;
  if (!directDraw || !backBuffer || backBuffer->GetKind() != Surface::Kind::Offscreen) return kBadObject;
  const GlDeviceRecord* record = FindGlDevice(guid);
  if (!record) return kNotFound;
  auto made = Ptr<Device>::Adopt(new Device(record->context, record->name, Ptr<Surface>(backBuffer)));
  // Read once, here: a Z-buffer attached later does not give this device depth.
  const bool depth = static_cast<bool>(backBuffer->GetAttachedZBuffer());
  // On failure made goes out of scope and the device's destructor releases the target.
  if (!record->context->CreateTarget(backBuffer->Width(), backBuffer->Height(), depth, *made->m_target))
    return kDeviceFailed;
  return HandOut(std::move(made), device);
}

HRESULT Engine::CreateViewport(Device* device, Frame* camera, int x, int y, int width, int height,
                               Viewport** viewport) {
  if (!viewport) return kInvalidParams;
  if (!device || !camera) return kBadObject;
  // A viewport may touch the edge: on a device 640 wide, x 600 with width 40 fits and 41 is
  // refused.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > device->GetWidth() || y + height > device->GetHeight())
    return kBadValue;
  return HandOut(Ptr<Viewport>::Adopt(new Viewport(Ptr<Device>(device), Ptr<Frame>(camera), x, y, width, height)),
                 viewport);
}

HRESULT Direct3DRMCreate(Engine** engine) { return HandOut(MakeObject<Engine>(), engine); }

}  // namespace rm
