/*
 * Builds the solids and the small scene that the engine tests draw, and measures the pictures they
 * get back. Geometry is filled vertex by vertex, wrapped by BuilderOf in a coloured mesh inside a
 * builder, and hung under the scene by Place. Make has to succeed before Place or Frame is called,
 * since both work on the engine objects it creates. Frame then draws the current scene into the
 * back surface, and Coverage judges the result pixel by pixel with the tolerance of Differs.
 */
#include "tests/platform/rm/RmTestScene.h"

#include <cmath>

namespace rmtest {
namespace {
// Each quad gets four vertices of its own, so a corner of a box carries the normal of one side
// only and the sides are shaded separately.
void AddQuad(rm::MeshGeometry& g, const float* a, const float* b, const float* c, const float* d, const float* n) {
  // Has to be read before the vertices are added, as it is the index of the quad's first one.
  const auto base = static_cast<std::uint32_t>(g.VertexCount());
  for (const float* p : {a, b, c, d}) {
    g.positions.insert(g.positions.end(), p, p + 3);
    g.normals.insert(g.normals.end(), n, n + 3);
  }
  // Splits the quad along a-c and keeps its winding. With 4 vertices already present the indices
  // are 4, 5, 6 and 4, 6, 7.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) g.indices.push_back(base + i);
}
}  // namespace

std::shared_ptr<rm::MeshGeometry> BoxGeometry(float sx, float sy, float sz) {
  auto g = std::make_shared<rm::MeshGeometry>();
  const float x = sx / 2, y = sy / 2, z = sz / 2;
  // Each face listed clockwise as seen from outside (left-handed: the cross
  // product of its first two edges points outwards).
  const float p[8][3] = {{-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z},
                         {-x, -y, z},  {-x, y, z},  {x, y, z},  {x, -y, z}};
  const float nf[3] = {0, 0, -1}, nb[3] = {0, 0, 1}, nl[3] = {-1, 0, 0}, nr[3] = {1, 0, 0}, nt[3] = {0, 1, 0},
              nd[3] = {0, -1, 0};
  AddQuad(*g, p[0], p[1], p[2], p[3], nf);
  // Listed from the other side than the front, so that it also faces outwards: the first edge runs
  // along +y, the second along -x, and their cross product is +z.
  AddQuad(*g, p[7], p[6], p[5], p[4], nb);
  AddQuad(*g, p[4], p[5], p[1], p[0], nl);
  AddQuad(*g, p[3], p[2], p[6], p[7], nr);
  AddQuad(*g, p[1], p[5], p[6], p[2], nt);
  AddQuad(*g, p[4], p[0], p[3], p[7], nd);
  return g;
}

std::shared_ptr<rm::MeshGeometry> SquareGeometry(float h) {
  auto g = std::make_shared<rm::MeshGeometry>();
  const float a[3] = {-h, -h, 0}, b[3] = {-h, h, 0}, c[3] = {h, h, 0}, d[3] = {h, -h, 0}, n[3] = {0, 0, -1};
  AddQuad(*g, a, b, c, d, n);
  return g;
}

std::shared_ptr<rm::MeshGeometry> SphereGeometry(float radius, int rings, int segments) {
  auto g = std::make_shared<rm::MeshGeometry>();
  const float pi = 3.14159265f;
  // Both loops include their end, so the last column repeats the positions of the first and closes
  // the seam. 10 rings and 16 segments give 11 * 17 = 187 vertices.
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      const float phi = pi * r / rings, theta = 2 * pi * s / segments;
      const float n[3] = {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      // On a sphere around the origin the unit vector to a point is also its normal, so one vector
      // serves for both.
      for (int k = 0; k < 3; ++k) {
        g->positions.push_back(n[k] * radius);
        g->normals.push_back(n[k]);
      }
    }
  // A row has segments + 1 vertices because of the repeated column: with 16 segments, at(1, 0) is
  // 17.
  auto at = [&](int r, int s) { return std::uint32_t(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // Outward normal = (b - a) x (c - a) in this engine's convention.
      for (std::uint32_t i : {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r + 1, s)})
        g->indices.push_back(i);
    }
  return g;
}

rm::Ptr<rm::MeshBuilder> BuilderOf(std::shared_ptr<rm::MeshGeometry> geometry, rm::Color color) {
  auto mesh = rm::MakeObject<rm::Mesh>(std::move(geometry));
  mesh->SetColorRGB(color.r, color.g, color.b);
  auto builder = rm::MakeObject<rm::MeshBuilder>();
  builder->AddMesh(mesh.Get());
  return builder;
}

// Creates the objects in the order in which they depend on each other. After a false return only
// the members made up to that point are set, and the rig can't draw.
bool Rig::Make(int width, int height, const rm::Guid* guid) {
  rm::Engine* e = nullptr;
  rm::Direct3DRMCreate(&e);
  engine = rm::Ptr<rm::Engine>::Adopt(e);
  rm::DirectDraw* dd = nullptr;
  rm::DirectDrawCreate(&dd);
  directDraw = rm::Ptr<rm::DirectDraw>::Adopt(dd);
  if (Failed(directDraw->Initialize(nullptr))) return false;
  rm::SurfaceDesc desc;
  desc.flags = rm::kDescCaps | rm::kDescWidth | rm::kDescHeight;
  desc.width = width;
  desc.height = height;
  desc.caps = rm::kCapsOffscreenPlain | rm::kCaps3DDevice | rm::kCapsSystemMemory;
  rm::Surface* s = nullptr;
  if (Failed(directDraw->CreateSurface(&desc, &s))) return false;
  back = rm::Ptr<rm::Surface>::Adopt(s);
  // The description is reused, so the depth buffer gets the same width and height as the picture
  // it is attached to.
  desc.flags |= rm::kDescZBufferBitDepth;
  desc.caps = rm::kCapsZBuffer | rm::kCapsSystemMemory;
  desc.zBufferBitDepth = 16;
  if (Failed(directDraw->CreateSurface(&desc, &s))) return false;
  zbuffer = rm::Ptr<rm::Surface>::Adopt(s);
  // Attached before the device is created from the back surface, so that the device finds its
  // depth buffer there.
  back->AddAttachedSurface(zbuffer.Get());
  rm::Device* dev = nullptr;
  if (Failed(engine->CreateDeviceFromSurface(guid, directDraw.Get(), back.Get(), 0, &dev))) return false;
  device = rm::Ptr<rm::Device>::Adopt(dev);
  rm::Frame* f = nullptr;
  engine->CreateFrame(nullptr, &f);
  scene = rm::Ptr<rm::Frame>::Adopt(f);
  // The camera is a child of the scene and is never moved here.
  engine->CreateFrame(scene.Get(), &f);
  camera = rm::Ptr<rm::Frame>::Adopt(f);
  rm::Viewport* vp = nullptr;
  if (Failed(engine->CreateViewport(device.Get(), camera.Get(), 0, 0, width, height, &vp))) return false;
  viewport = rm::Ptr<rm::Viewport>::Adopt(vp);
  viewport->SetBack(5000);
  return true;
}

// Clear comes first, or the last picture would remain wherever the new one draws nothing.
const QImage& Rig::Frame() {
  viewport->Clear(rm::kClearAll);
  viewport->Render(scene.Get());
  device->Update();
  return back->Image();
}

rm::Ptr<rm::Frame> Rig::Place(rm::Visual* visual, float x, float y, float z) {
  rm::Frame* f = nullptr;
  // The new frame stays part of the scene until a test takes it out with DeleteChild().
  engine->CreateFrame(scene.Get(), &f);
  auto frame = rm::Ptr<rm::Frame>::Adopt(f);
  frame->SetPosition(nullptr, x, y, z);
  frame->AddVisual(visual);
  return frame;
}

bool Differs(QRgb p, QRgb background) {
  // Adds up the differences of the three channels. Against black, (8, 8, 8) gives 24 and still
  // counts as equal, while (9, 8, 8) gives 25 and differs.
  return std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
             std::abs(qBlue(p) - qBlue(background)) >
         24;
}

double Coverage(const QImage& image, QRgb background) {
  std::size_t differ = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (Differs(image.pixel(x, y), background)) ++differ;
    }
  // The area is computed as double, so the result is a fraction from 0 to 1. The image must not be
  // empty.
  return double(differ) / (double(image.width()) * image.height());
}

}  // namespace rmtest
