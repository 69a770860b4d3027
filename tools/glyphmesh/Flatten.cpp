/*
 * Turns a closed contour of lines and curves into a polygon, with a flag at each point that says
 * whether the outline runs smoothly through it. Flatten lets Pieces decide how finely to cut a
 * segment, samples it with Evaluate and compares the tangents at the joins. Each segment adds its
 * start but not its end, so the segments must follow one another and the last must lead back to
 * the first.
 */
#include "tools/glyphmesh/Flatten.h"

#include <algorithm>
#include <cmath>

namespace glyphmesh {
namespace {

// Turns of tangents below this count as smooth where two segments meet.
constexpr double kSmoothJoin = 0.35;  // radians, about 20 degrees

// The angle has no sign. A vector of no length gives 0, so a join with a collapsed segment counts
// as smooth.
double Angle(Pt a, Pt b) {
  if (Len(a) == 0 || Len(b) == 0) return 0;
  return std::fabs(std::atan2(Cross(a, b), Dot(a, b)));
}

Pt Evaluate(const Segment& s, double t) {
  const double u = 1 - t;
  switch (s.order) {
    case 2:
      return s.p[0] * (u * u) + s.p[1] * (2 * u * t) + s.p[2] * (t * t);
    case 3:
      return s.p[0] * (u * u * u) + s.p[1] * (3 * u * u * t) + s.p[2] * (3 * u * t * t) + s.p[3] * (t * t * t);
    default:
      return s.p[0] * u + s.p[1] * t;
  }
}

// A control point lying on the start gives no direction, so the next differing point is used.
Pt StartTangent(const Segment& s) {
  for (int i = 1; i <= s.order; ++i)
    if (!(s.p[i] == s.p[0])) return s.p[i] - s.p[0];
  return {};
}

Pt EndTangent(const Segment& s) {
  for (int i = s.order - 1; i >= 0; --i)
    if (!(s.p[i] == s.p[s.order])) return s.p[s.order] - s.p[i];
  return {};
}

// Length and turn are measured along the control points. The 1e-9 keeps an exact fit from rounding
// up: length 10 at a limit of 5 gives 2 pieces, not 3.
int Pieces(const Segment& s, double scale, const FlattenParams& params) {
  double length = 0, turn = 0;
  for (int i = 0; i < s.order; ++i) length += Len(s.p[i + 1] - s.p[i]) * scale;
  for (int i = 0; i + 2 <= s.order; ++i) turn += Angle(s.p[i + 1] - s.p[i], s.p[i + 2] - s.p[i + 1]);
  int n = 1;
  if (s.order > 1) n = std::max(n, static_cast<int>(std::ceil(turn / params.maxTurn - 1e-9)));
  n = std::max(n, static_cast<int>(std::ceil(length / params.maxLength - 1e-9)));
  return std::min(n, 256);
}

}  // namespace

Polygon Flatten(const Contour& contour, double scale, const FlattenParams& params) {
  Polygon poly;
  const std::size_t count = contour.size();
  for (std::size_t k = 0; k < count; ++k) {
    const Segment& s = contour[k];
    const Segment& before = contour[(k + count - 1) % count];
    const int n = Pieces(s, scale, params);
    poly.points.push_back(s.p[0] * scale);
    poly.smooth.push_back(Angle(EndTangent(before), StartTangent(s)) < kSmoothJoin);
    for (int i = 1; i < n; ++i) {
      poly.points.push_back(Evaluate(s, double(i) / n) * scale);
      poly.smooth.push_back(true);  // inside a segment the tangent is continuous
    }
  }
  // Drop points that repeat their predecessor.
  Polygon clean;
  for (std::size_t i = 0; i < poly.points.size(); ++i) {
    // The first point is compared with the last of all, because the polygon closes on itself.
    const Pt prev = clean.points.empty() ? poly.points.back() : clean.points.back();
    if (Len(poly.points[i] - prev) < 1e-9) continue;
    clean.points.push_back(poly.points[i]);
    clean.smooth.push_back(poly.smooth[i]);
  }
  return clean;
}

}  // namespace glyphmesh
