/*
 * Finds the axis-aligned box around a mesh by one pass over its flat x, y, z list.
 */
#include "platform/rm/Visual.h"

#include <algorithm>

namespace rm {

Box MeshGeometry::Bounds() const {
  Box b;
  if (positions.empty()) return b;
  b.min = {positions[0], positions[1], positions[2]};
  // Starting at vertex 0 keeps the origin out of a mesh lying elsewhere.
  b.max = b.min;
  for (std::size_t i = 0; i + 2 < positions.size(); i += 3) {
    b.min.x = std::min(b.min.x, positions[i]);
    b.min.y = std::min(b.min.y, positions[i + 1]);
    b.min.z = std::min(b.min.z, positions[i + 2]);
    b.max.x = std::max(b.max.x, positions[i]);
    b.max.y = std::max(b.max.y, positions[i + 1]);
    b.max.z = std::max(b.max.z, positions[i + 2]);
  }
  return b;
}

}  // namespace rm
