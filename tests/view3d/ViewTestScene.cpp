/*
 * Builds a small rendered scene for the tests and hands out its pixels. Make sets up window,
 * device choice, frames, lights, device and viewport in that order and gives up at the first of
 * the checked steps that fails; Frame may be called only after it has succeeded. MakeGlyph hangs a
 * mesh at a chosen detail under a given frame, so that the next Frame draws it.
 */
#include "tests/view3d/ViewTestScene.h"

namespace viewtest {

bool Scene::Make(int width, int height, D3DRMRENDERQUALITY quality) {
  if (!window.Create() || !devices.Init(&window) || !devices.Enumerate()) return false;
  // The choice comes before Setup because Setup needs to know whether the chosen device is a
  // hardware one.
  const D3DDeviceChoice choice = ChooseD3DDevice(devices.GetList(), 0, "");
  if (!choice.ok || !window.Setup(nullptr, width, height, choice.hardware)) return false;
  root.Create(nullptr);
  camera.Create(&root);
  camera.SetPosition(0, 0, -55);
  camera.SetOrientation(0, 0, 1, 0, 1, 0);
  lights.Create(&root);
  ambient.Create(D3DRMLIGHT_AMBIENT, 0.4f, 0.4f, 0.4f);
  directional.Create(D3DRMLIGHT_DIRECTIONAL, 0.75f, 0.75f, 0.75f);
  lights.AddLight(&ambient);
  lights.AddLight(&directional);
  lights.SetOrientation(1, -1, 1, 1, 1, 1);
  // The viewport needs the finished device and the camera, so the && chain keeps the order and
  // stops at the first failure.
  return device.CreateFromSurface(choice.guid, &window) && viewport.Create(&device, &camera, width, height) &&
         device.SetQuality(quality);
}

const QImage& Scene::Frame() {
  viewport.Clear(D3DRMCLEAR_ALL);
  viewport.Render(&root);
  device.Update();
  return window.GetBackBuffer()->GetInterface()->Image();
}

Glyph MakeGlyph(CDirect3DRMFrame* parent, const char* meshName, float detail, float x, float y, float z) {
  Glyph g;
  g.frame = std::make_unique<CDirect3DRMFrame>();
  g.frame->Create(parent);
  g.frame->SetPosition(x, y, z);
  g.mesh = std::make_unique<CDirect3DRMProgressiveMesh>();
  g.mesh->Create();
  g.mesh->LoadFromResource(meshName);
  g.mesh->SetDetail(detail);
  // This wrapper and the material's are local and end with the function; the glyph keeps only its
  // frame, progressive mesh and builder.
  CDirect3DRMMesh mesh;
  mesh.CreateFromProgressiveMesh(g.mesh.get());
  g.builder = std::make_unique<CDirect3DRMMeshBuilder3>();
  g.builder->Create();
  g.builder->AddMesh(&mesh);
  g.frame->AddVisual(g.builder.get());
  CDirect3DRMMaterial material;
  material.Create(5.0f);
  material.GetInterface()->SetSpecular(0.2f, 0.2f, 0.2f);
  g.builder->SetMaterial(&material);
  return g;
}

}  // namespace viewtest
