#pragma once
// Triangles covering a polygon with holes, by ear clipping after the holes are
// bridged to the outline. The outline runs counter-clockwise, holes clockwise;
// the triangles come out counter-clockwise and use only the given points.
#include <array>
#include <vector>

#include "tools/glyphmesh/Geometry2D.h"

namespace glyphmesh {

// false when the polygon was not simple enough to cut cleanly (the triangles
// made so far are kept).
bool Triangulate(const std::vector<Pt>& points, const std::vector<int>& outline,
                 const std::vector<std::vector<int>>& holes, std::vector<std::array<int, 3>>& triangles);

}  // namespace glyphmesh
