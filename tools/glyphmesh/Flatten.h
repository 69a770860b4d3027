#pragma once
// Curves to polygons: each curve is cut into pieces that turn by at most
// maxTurn radians and are at most maxLength long; straight segments are cut by
// length only.
#include "tools/glyphmesh/FontOutline.h"

namespace glyphmesh {

struct FlattenParams {
  double maxTurn;    // radians
  double maxLength;  // in the outline's units
};

Polygon Flatten(const Contour& contour, double scale, const FlattenParams& params);

}  // namespace glyphmesh
