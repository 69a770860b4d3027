/*
 * Merges the holes into the outline through bridge edges that are run both ways, which leaves a
 * single ring of point indices, then cuts ears off that ring until one triangle is left. The ring
 * may name a point more than once, so the code tells positions in the ring apart from the points
 * they refer to. Orientation matters throughout: the tests take the interior to be on the left of
 * each edge.
 */
#include "tools/glyphmesh/Triangulate.h"

#include <algorithm>
#include <limits>

namespace glyphmesh {
namespace {

constexpr double kEps = 1e-12;

// Needs a, b, c counter-clockwise; points on the border count as inside.
bool InTriangle(Pt p, Pt a, Pt b, Pt c) { return Orient(a, b, p) >= 0 && Orient(b, c, p) >= 0 && Orient(c, a, p) >= 0; }

// Is direction d from the polygon's vertex at position k inside its interior angle?
bool InWedge(const std::vector<Pt>& pts, const std::vector<int>& poly, std::size_t k, Pt d) {
  const std::size_t n = poly.size();
  const Pt a = pts[poly[(k + n - 1) % n]], p = pts[poly[k]], b = pts[poly[(k + 1) % n]];
  const bool leftOfIn = Cross(p - a, d) > 0, leftOfOut = Cross(b - p, d) > 0;
  // At a convex corner the direction must be left of both edges, at a reflex one left of either.
  return Orient(a, p, b) > 0 ? (leftOfIn && leftOfOut) : (leftOfIn || leftOfOut);
}

// Joins the hole's rightmost vertex M to a ring vertex it can see, and rewrites poly to pass round
// the hole.
void Bridge(const std::vector<Pt>& pts, std::vector<int>& poly, const std::vector<int>& hole) {
  std::size_t m = 0;
  for (std::size_t i = 1; i < hole.size(); ++i)
    if (pts[hole[i]].x > pts[hole[m]].x) m = i;
  const Pt M = pts[hole[m]];
  // The nearest edge crossing the ray from M to the right.
  double bestX = std::numeric_limits<double>::infinity();
  std::size_t edge = poly.size();
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Pt A = pts[poly[i]], B = pts[poly[(i + 1) % poly.size()]];
    if (A.y == B.y) continue;
    if ((A.y > M.y) == (B.y > M.y) && A.y != M.y && B.y != M.y) continue;
    if (std::min(A.y, B.y) > M.y || std::max(A.y, B.y) < M.y) continue;
    // Where the edge meets the ray's height: from (4, 0) to (6, 4) with M.y = 1 this is 4 + 1 * 2
    // / 4 = 4.5.
    const double x = A.x + (M.y - A.y) * (B.x - A.x) / (B.y - A.y);
    if (x >= M.x && x < bestX) {
      bestX = x;
      edge = i;
    }
  }
  if (edge == poly.size()) return;  // not inside: leave the hole out
  const Pt I{bestX, M.y};
  // The end further right is the first candidate, as the triangle (M, I, P) then lies to the right
  // of M.
  std::size_t p = pts[poly[edge]].x > pts[poly[(edge + 1) % poly.size()]].x ? edge : (edge + 1) % poly.size();
  if (!(pts[poly[p]] == I)) {
    // A reflex vertex inside the triangle (M, I, P) would hide P: take the one
    // seen at the smallest angle from the ray.
    const Pt P = pts[poly[p]];
    double bestAngle = std::numeric_limits<double>::infinity(), bestDist = bestAngle;
    // InTriangle needs counter-clockwise corners, and P may lie above or below the ray.
    const bool ccw = Orient(M, I, P) > 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Pt V = pts[poly[i]];
      if (V == P) continue;
      const std::size_t n = poly.size();
      if (Orient(pts[poly[(i + n - 1) % n]], V, pts[poly[(i + 1) % n]]) > 0) continue;  // convex
      const bool inside = ccw ? InTriangle(V, M, I, P) : InTriangle(V, M, P, I);
      if (!inside) continue;
      const double angle = std::fabs(std::atan2(V.y - M.y, V.x - M.x)), dist = Len(V - M);
      if (angle < bestAngle || (angle == bestAngle && dist < bestDist)) {
        bestAngle = angle;
        bestDist = dist;
        p = i;
      }
    }
  }
  // The bridge vertex may already appear more than once: use the occurrence
  // whose interior angle faces M.
  for (std::size_t i = 0; i < poly.size(); ++i)
    if (poly[i] == poly[p] && InWedge(pts, poly, i, M - pts[poly[i]])) {
      p = i;
      break;
    }
  std::vector<int> merged(poly.begin(), poly.begin() + std::ptrdiff_t(p) + 1);
  // One index more than the hole has, so that it ends at M again. Ring 0 1 2 3 with p = 1 and hole
  // 4 5 6 7 with m = 2 give 0 1 6 7 4 5 6 1 2 3.
  for (std::size_t i = 0; i <= hole.size(); ++i) merged.push_back(hole[(m + i) % hole.size()]);
  merged.push_back(poly[p]);
  merged.insert(merged.end(), poly.begin() + std::ptrdiff_t(p) + 1, poly.end());
  poly.swap(merged);
}

}  // namespace

bool Triangulate(const std::vector<Pt>& pts, const std::vector<int>& outline,
                 const std::vector<std::vector<int>>& holes, std::vector<std::array<int, 3>>& triangles) {
  std::vector<int> poly = outline;
  std::vector<const std::vector<int>*> order;
  for (const auto& h : holes)
    if (h.size() >= 3) order.push_back(&h);
  auto maxX = [&](const std::vector<int>* h) {
    double m = -std::numeric_limits<double>::infinity();
    for (int i : *h) m = std::max(m, pts[i].x);
    return m;
  };
  // Bridges run to the right, so the rightmost hole goes first; a hole further left can then
  // attach to it as part of the ring.
  std::sort(order.begin(), order.end(), [&](auto* a, auto* b) { return maxX(a) > maxX(b); });
  for (auto* h : order) Bridge(pts, poly, *h);

  std::size_t n = poly.size();
  if (n < 3) return false;
  // Linked lists over ring positions: an ear is removed by relinking its neighbours, and poly
  // itself stays unchanged.
  std::vector<std::size_t> prev(n), next(n);
  for (std::size_t i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  auto isEar = [&](std::size_t i) {
    const Pt a = pts[poly[prev[i]]], b = pts[poly[i]], c = pts[poly[next[i]]];
    if (Orient(a, b, c) <= kEps) return false;
    for (std::size_t j = next[next[i]]; j != prev[i]; j = next[j]) {
      const Pt p = pts[poly[j]];
      // Bridging repeats points, and a copy of a corner must not block its own ear.
      if (p == a || p == b || p == c) continue;
      if (InTriangle(p, a, b, c)) return false;
    }
    return true;
  };
  bool clean = true;
  std::size_t current = 0;
  // Each round removes one corner, so a ring of n gives n - 2 triangles: 8 for a square with a
  // square hole, whose ring has 10 entries.
  for (std::size_t left = n; left > 3; --left) {
    std::size_t ear = n, i = current;
    for (std::size_t tries = 0; tries < left; ++tries, i = next[i])
      if (isEar(i)) {
        ear = i;
        break;
      }
    if (ear == n) {
      // No clean ear left (rounding): cut the most convex corner.
      clean = false;
      double best = -std::numeric_limits<double>::infinity();
      i = current;
      for (std::size_t tries = 0; tries < left; ++tries, i = next[i]) {
        const double o = Orient(pts[poly[prev[i]]], pts[poly[i]], pts[poly[next[i]]]);
        if (o > best) {
          best = o;
          ear = i;
        }
      }
    }
    triangles.push_back({poly[prev[ear]], poly[ear], poly[next[ear]]});
    next[prev[ear]] = next[ear];
    prev[next[ear]] = prev[ear];
    // The ear is unlinked now, so the search must go on from a position still in the ring.
    current = next[ear];
  }
  triangles.push_back({poly[prev[current]], poly[current], poly[next[current]]});
  return clean;
}

}  // namespace glyphmesh
