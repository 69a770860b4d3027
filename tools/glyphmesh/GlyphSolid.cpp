/*
 * Sweeps flattened contours through a list of profile rows, front to back, and closes both ends
 * with triangulated caps. For each contour the inset rings come first, then their vertices, then
 * the wall faces between neighbouring rows. The ring of the first row also serves as cap outline;
 * these are collected over all contours, because holes can only be cut once the outline around
 * them is known. Builder appends everything to the one output mesh, and the result counts as good
 * only if the cap triangles cover the expected area.
 */
#include "tools/glyphmesh/GlyphSolid.h"

#include <algorithm>
#include <cmath>

#include "tools/glyphmesh/Triangulate.h"

namespace glyphmesh {
namespace {

// One step of the edge profile, shared by all contours. side and nz are the sine and cosine of one
// angle, so a unit outward normal weighted with them stays a unit normal.
struct Row {
  double inset;  // into the material
  double z;
  double side;  // weight of the outward normal
  double nz;    // z of the normal
};

struct Vec3d {
  double x, y, z;
};

Vec3d Normal3(Pt outward, double side, double nz) {
  Vec3d n{outward.x * side, outward.y * side, nz};
  const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  return {n.x / l, n.y / l, n.z / l};
}

// Holds only a reference, so the mesh must outlive it. Vertices must exist before a face names
// them, since Face reads their positions and normals back.
class Builder {
 public:
  explicit Builder(SolidMesh& m) : m_(m) {}
  std::uint32_t Vertex(Pt p, double z, Vec3d n) {
    m_.positions.insert(m_.positions.end(), {float(p.x), float(p.y), float(z)});
    m_.normals.insert(m_.normals.end(), {float(n.x), float(n.y), float(n.z)});
    return static_cast<std::uint32_t>(m_.positions.size() / 3 - 1);
  }
  // A face whose winding is made clockwise seen from the side its vertex
  // normals point to.
  void Face(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Points merged by Unfold give wall quads with a collapsed side. Dropping the triangle without
    // area leaves the other one to close the gap.
    if (Same(a, b) || Same(b, c) || Same(a, c)) return;
    const float* pa = &m_.positions[a * 3];
    const float* pb = &m_.positions[b * 3];
    const float* pc = &m_.positions[c * 3];
    const double e1[3] = {double(pb[0]) - pa[0], double(pb[1]) - pa[1], double(pb[2]) - pa[2]};
    const double e2[3] = {double(pc[0]) - pa[0], double(pc[1]) - pa[1], double(pc[2]) - pa[2]};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    // Compares the cross product with the sum of the three vertex normals. A negative result means
    // the winding disagrees with them, and swapping two corners reverses it.
    double expect = 0;
    for (std::uint32_t v : {a, b, c})
      for (int k = 0; k < 3; ++k) expect += n[k] * m_.normals[v * 3 + k];
    if (expect < 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }

 private:
  bool Same(std::uint32_t a, std::uint32_t b) const {
    return m_.positions[a * 3] == m_.positions[b * 3] && m_.positions[a * 3 + 1] == m_.positions[b * 3 + 1] &&
           m_.positions[a * 3 + 2] == m_.positions[b * 3 + 2];
  }
  SolidMesh& m_;
};

// Where an outline curves inwards more tightly than the inset, neighbouring
// inset points pass each other and the ring folds over: such points are moved
// together until the ring runs the outline's way again.
void Unfold(std::vector<Pt>& ring, const std::vector<Pt>& outline) {
  const std::size_t n = ring.size();
  // One merge can turn a neighbouring edge backwards, so passes repeat until nothing changes, at
  // most n times.
  for (std::size_t pass = 0; pass < n; ++pass) {
    bool changed = false;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      const Pt d = ring[j] - ring[i];
      if (Len(d) < 1e-12 || Dot(d, outline[j] - outline[i]) >= 0) continue;
      // Every point equal to either end moves to the middle.
      const Pt a = ring[i], b = ring[j], mid = (a + b) * 0.5;
      // Points merged earlier share one value and must move together; a and b are copies because
      // the loop overwrites the ring.
      for (Pt& q : ring)
        if (q == a || q == b) q = mid;
      changed = true;
    }
    if (!changed) return;
  }
}

}  // namespace

bool BuildSolid(const std::vector<Polygon>& contours, const std::vector<int>& outerOf, const SolidParams& params,
                SolidMesh& out, std::string* error) {
  // Emptied first, so that a caller can pass the same mesh again for another attempt.
  out = SolidMesh{};
  Builder b(out);
  const double zf = -params.depth / 2, zb = params.depth / 2, r = params.bevel;
  const int steps = params.bevelSteps;

  std::vector<Row> rows;
  if (steps <= 0) {
    rows = {{0, zf, 1, 0}, {0, zb, 1, 0}};
  } else {
    for (int j = 0; j <= steps; ++j) {
      // phi goes from the cap (0) to the side wall (a quarter turn). With r = 1 and two steps the
      // insets are 1, 0.293 and 0, at 0, 0.293 and 1 behind the front.
      const double phi = M_PI / 2 * j / steps;
      rows.push_back({r * (1 - std::sin(phi)), zf + r * (1 - std::cos(phi)), std::sin(phi), -std::cos(phi)});
    }
    // Counting down mirrors the front profile; the faces between the two halves form the straight
    // side wall.
    for (int j = steps; j >= 0; --j) {
      const double phi = M_PI / 2 * j / steps;
      rows.push_back({r * (1 - std::sin(phi)), zb - r * (1 - std::cos(phi)), std::sin(phi), std::cos(phi)});
    }
  }

  std::vector<Pt> capPoints;                     // 2D cap outline points of every contour
  std::vector<std::vector<int>> capLoops;        // per contour, indices into capPoints
  std::vector<std::uint32_t> frontCap, backCap;  // cap vertex of each cap point

  for (const Polygon& poly : contours) {
    const std::size_t n = poly.points.size();
    if (n < 3) continue;
    std::vector<Pt> inward(n), outIn(n), outOut(n), miter(n);
    for (std::size_t i = 0; i < n; ++i) {
      const Pt prev = poly.points[(i + n - 1) % n], cur = poly.points[i], next = poly.points[(i + 1) % n];
      const Pt lIn = LeftNormal(cur - prev), lOut = LeftNormal(next - cur);
      Pt m = lIn + lOut;
      // Opposite normals cancel where the outline turns straight back, so the leaving edge's
      // normal is used.
      m = Len(m) < 1e-6 ? lOut : Unit(m);
      // Moving a corner by inset / cosHalf shifts both its edges by inset: at a right angle
      // cosHalf is 0.707 and the corner moves 1.414 times as far. The floor of 0.3 limits this to
      // 3.33 times at sharp points.
      const double cosHalf = std::max(Dot(m, lOut), 0.3);
      inward[i] = m * (1 / cosHalf);
      miter[i] = m * -1.0;
      outIn[i] = lIn * -1.0;
      outOut[i] = lOut * -1.0;
    }
    // Vertices of every row: one per point where the outline is smooth (or the
    // normal is the cap's), two at corners.
    std::vector<std::vector<std::uint32_t>> vIn(rows.size(), std::vector<std::uint32_t>(n)),
        vOut(rows.size(), std::vector<std::uint32_t>(n));
    std::vector<std::vector<Pt>> ring(rows.size(), std::vector<Pt>(n));
    for (std::size_t p = 0; p < rows.size(); ++p) {
      for (std::size_t i = 0; i < n; ++i) ring[p][i] = poly.points[i] + inward[i] * rows[p].inset;
      if (rows[p].inset > 0) Unfold(ring[p], poly.points);
    }
    for (std::size_t p = 0; p < rows.size(); ++p) {
      const Row& row = rows[p];
      for (std::size_t i = 0; i < n; ++i) {
        const Pt at = ring[p][i];
        // The end rows of a rounded profile carry the cap's normal, so the caps can share these
        // vertices.
        if (row.side < 1e-12) {
          vIn[p][i] = vOut[p][i] = b.Vertex(at, row.z, Vec3d{0, 0, row.nz > 0 ? 1.0 : -1.0});
        } else if (poly.smooth[i]) {
          vIn[p][i] = vOut[p][i] = b.Vertex(at, row.z, Normal3(miter[i], row.side, row.nz));
        } else {
          vIn[p][i] = b.Vertex(at, row.z, Normal3(outIn[i], row.side, row.nz));
          vOut[p][i] = b.Vertex(at, row.z, Normal3(outOut[i], row.side, row.nz));
        }
      }
    }
    for (std::size_t p = 0; p + 1 < rows.size(); ++p)
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // The wall leaves point i and arrives at point j, hence vOut at i and vIn at j. At a
        // corner each wall thus keeps its own normal.
        const std::uint32_t A = vOut[p][i], B = vIn[p][j], C = vIn[p + 1][j], D = vOut[p + 1][i];
        b.Face(A, B, C);
        b.Face(A, C, D);
      }
    // The cap runs along the first ring, each place once.
    std::vector<int> loop;
    const std::vector<Pt>& capRing = ring.front();
    for (std::size_t i = 0; i < n; ++i) {
      // Exact comparison is enough, because Unfold gives merged points the same value. The last of
      // a run is kept.
      if (capRing[i] == capRing[(i + 1) % n]) continue;
      loop.push_back(static_cast<int>(capPoints.size()));
      capPoints.push_back(capRing[i]);
      if (steps <= 0) {
        const Pt at = capPoints.back();
        frontCap.push_back(b.Vertex(at, zf, Vec3d{0, 0, -1}));
        backCap.push_back(b.Vertex(at, zb, Vec3d{0, 0, 1}));
      } else {
        // The first and last rows have the same inset, so one set of cap points and triangles fits
        // both ends.
        frontCap.push_back(vIn.front()[i]);
        backCap.push_back(vIn.back()[i]);
      }
    }
    capLoops.push_back(std::move(loop));
  }

  double expected = 0, covered = 0;
  bool clean = true;
  for (std::size_t c = 0; c < contours.size(); ++c) {
    if (outerOf[c] >= 0) continue;
    std::vector<std::vector<int>> holes;
    std::vector<Pt> outline;
    for (int i : capLoops[c]) outline.push_back(capPoints[i]);
    expected += SignedArea(outline);
    for (std::size_t h = 0; h < contours.size(); ++h)
      if (outerOf[h] == static_cast<int>(c)) {
        holes.push_back(capLoops[h]);
        std::vector<Pt> hp;
        for (int i : capLoops[h]) hp.push_back(capPoints[i]);
        expected += SignedArea(hp);  // negative
      }
    std::vector<std::array<int, 3>> tris;
    // The call stands before clean so that it still runs after an earlier outline has failed.
    clean = Triangulate(capPoints, capLoops[c], holes, tris) && clean;
    for (const auto& t : tris) {
      covered += Orient(capPoints[t[0]], capPoints[t[1]], capPoints[t[2]]) / 2;
      b.Face(frontCap[t[0]], frontCap[t[2]], frontCap[t[1]]);
      b.Face(backCap[t[0]], backCap[t[1]], backCap[t[2]]);
    }
  }
  // Triangulate can return true with a hole left out, and then the areas differ: an outline of 4
  // with a hole of 1 expects 3 but covers 4.
  if (!clean || std::fabs(covered - expected) > 1e-6 * std::max(1.0, std::fabs(expected))) {
    if (error) *error = "the face of the glyph does not triangulate cleanly";
    return false;
  }
  return true;
}

}  // namespace glyphmesh
