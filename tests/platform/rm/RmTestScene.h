#pragma once
// Small scenes for the engine's tests: a device of a given size with a camera
// at the origin looking along +z, and simple solids.
#include <memory>

#include "platform/rm/Engine.h"

namespace rmtest {

// A closed box centred on the origin, faces clockwise seen from outside.
std::shared_ptr<rm::MeshGeometry> BoxGeometry(float sx, float sy, float sz);
// A square in the plane z = 0 facing -z (towards a camera in front of it).
std::shared_ptr<rm::MeshGeometry> SquareGeometry(float half);
// A sphere with a normal per vertex (smooth), faces clockwise from outside.
std::shared_ptr<rm::MeshGeometry> SphereGeometry(float radius, int rings, int segments);

rm::Ptr<rm::MeshBuilder> BuilderOf(std::shared_ptr<rm::MeshGeometry> geometry, rm::Color color);

struct Rig {
  rm::Ptr<rm::Engine> engine;
  rm::Ptr<rm::DirectDraw> directDraw;
  rm::Ptr<rm::Surface> back, zbuffer;
  rm::Ptr<rm::Device> device;
  rm::Ptr<rm::Frame> scene, camera;
  rm::Ptr<rm::Viewport> viewport;
  // false when no device can be made (reported by the test).
  bool Make(int width, int height, const rm::Guid* device = nullptr);
  // Clear, render the scene, read back.
  const QImage& Frame();
  // A frame at (x, y, z) under the scene holding a visual.
  rm::Ptr<rm::Frame> Place(rm::Visual* visual, float x, float y, float z);
};

// Share of pixels that differ from the background colour by more than a little.
double Coverage(const QImage& image, QRgb background);
bool Differs(QRgb a, QRgb b);

}  // namespace rmtest
