#pragma once
// Visuals: what a frame shows. Each visual hands the renderer and the pick a
// snapshot of its triangles, their colours and its material.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rm/Object.h"

namespace rm {

// Triangles with a normal per vertex. Front faces wind clockwise as seen from
// outside: (v1 - v0) x (v2 - v0) points outwards.
struct MeshGeometry {
  std::vector<float> positions;        // x, y, z per vertex
  std::vector<float> normals;          // x, y, z per vertex
  std::vector<std::uint32_t> indices;  // three per face

  std::size_t VertexCount() const { return positions.size() / 3; }
  std::size_t FaceCount() const { return indices.size() / 3; }
  Box Bounds() const;  // all zero when empty
};

class Material;

struct MaterialParams {
  float power = 0;
  Color specular{0, 0, 0};
  Color emissive{0, 0, 0};
  bool operator==(const MaterialParams&) const = default;
};

// One visual as the renderer and the pick see it at this moment.
struct DrawSnapshot {
  std::shared_ptr<const MeshGeometry> geometry;
  // Keys that change whenever the triangles or their colours change.
  std::uint64_t geometryVersion = 0;
  std::uint64_t colorVersion = 0;
  // One colour per face, or empty with `color` for all faces.
  const std::vector<Color>* faceColors = nullptr;
  Color color;
  MaterialParams material;
  bool drawn = true;  // false: hidden, but still hit by a pick
};

class Visual : public Object {
 public:
  // false when the visual has no triangles now.
  virtual bool Snapshot(DrawSnapshot& out) const = 0;
};

}  // namespace rm
