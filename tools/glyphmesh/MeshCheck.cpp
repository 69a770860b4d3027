/*
 * Welds vertices by position, counts each face's edges by direction and sums a signed volume, then
 * judges the mesh by these totals. The edge test comes before the volume test, because the sum is
 * a volume only for a closed surface.
 */
#include "tools/glyphmesh/MeshCheck.h"

#include <array>
#include <map>

namespace glyphmesh {

bool IsClosedSolid(const SolidMesh& mesh, std::string* error) {
  std::map<std::array<float, 3>, std::uint32_t> weld;
  std::vector<std::uint32_t> id(mesh.positions.size() / 3);
  for (std::size_t v = 0; v < id.size(); ++v) {
    const std::array<float, 3> key{mesh.positions[v * 3], mesh.positions[v * 3 + 1], mesh.positions[v * 3 + 2]};
    // weld.size() is read before the insertion, so new positions get 0, 1, 2 and so on, while a
    // known position returns its earlier number.
    id[v] = weld.emplace(key, static_cast<std::uint32_t>(weld.size())).first->second;
  }
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  double volume = 0;
  for (std::size_t f = 0; f < mesh.FaceCount(); ++f) {
    const std::uint32_t* t = &mesh.indices[f * 3];
    for (int k = 0; k < 3; ++k) ++edges[{id[t[k]], id[t[(k + 1) % 3]]}];
    const float* a = &mesh.positions[t[0] * 3];
    const float* b = &mesh.positions[t[1] * 3];
    const float* c = &mesh.positions[t[2] * 3];
    // Signed volume of the tetrahedron between the origin and the face; parts outside the solid
    // cancel out.
    volume += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
               double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
               double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
              6;
  }
  for (const auto& [edge, count] : edges) {
    auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) {
      if (error) *error = "an edge is not shared by exactly two faces";
      return false;
    }
  }
  // Written as a negation so that NaN fails too, as does an empty mesh with volume 0.
  if (!(volume > 0)) {
    if (error) *error = "the faces are turned inwards";
    return false;
  }
  return true;
}

}  // namespace glyphmesh
