/*
 * Searches a cross that grows outwards around the clicked point and stops at the first hit.
 */
#include "view3d/PickProbes.h"

std::array<POINT, kPickProbeCount> PickProbePoints(int x, int y) {
  std::array<POINT, kPickProbeCount> points{};
  std::size_t n = 0;
  // Five distances with four points each fill the array exactly, so this bound and kPickProbeCount
  // must change together.
  for (int d = 1; d <= 5; ++d) {
    points[n++] = POINT{x, y + d};
    points[n++] = POINT{x + d, y};
    points[n++] = POINT{x, y - d};
    points[n++] = POINT{x - d, y};
  }
  return points;
}

CDirect3DRMMeshBuilder3* PickAroundPoint(int x, int y, const std::function<CDirect3DRMMeshBuilder3*(int, int)>& pick) {
  for (const POINT& p : PickProbePoints(x, y))
    if (CDirect3DRMMeshBuilder3* found = pick(p.x, p.y)) return found;
  return nullptr;
}
