#pragma once
// A closed solid from glyph contours: the outline extruded along z, front face
// towards -z (the camera), with rounded edges of a few steps.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/glyphmesh/Geometry2D.h"

namespace glyphmesh {

struct SolidMesh {
  std::vector<float> positions, normals;  // x, y, z per vertex
  std::vector<std::uint32_t> indices;     // clockwise seen from outside
  std::size_t FaceCount() const { return indices.size() / 3; }
};

struct SolidParams {
  double depth;    // along z, centred on z = 0
  double bevel;    // radius of the rounded edges
  int bevelSteps;  // 0: sharp edges
};

// Contours: outlines counter-clockwise, holes clockwise; outerOf[i] is the
// outline that holds hole i, -1 for an outline. false with a reason when the
// faces do not close.
bool BuildSolid(const std::vector<Polygon>& contours, const std::vector<int>& outerOf, const SolidParams& params,
                SolidMesh& out, std::string* error);

}  // namespace glyphmesh
