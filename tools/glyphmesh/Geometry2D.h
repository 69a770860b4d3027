#pragma once
// Plane geometry of glyph outlines: points, signed areas, containment.
#include <cmath>
#include <vector>

namespace glyphmesh {

struct Pt {
  double x = 0, y = 0;
  Pt operator+(Pt o) const { return {x + o.x, y + o.y}; }
  Pt operator-(Pt o) const { return {x - o.x, y - o.y}; }
  Pt operator*(double s) const { return {x * s, y * s}; }
  bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

inline double Cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
inline double Dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
inline double Len(Pt a) { return std::hypot(a.x, a.y); }
inline Pt Unit(Pt a) {
  const double l = Len(a);
  return l > 0 ? a * (1 / l) : Pt{};
}
// The normal on the left of a direction (y up).
inline Pt LeftNormal(Pt d) { return Unit(Pt{-d.y, d.x}); }
// Twice the signed area of the triangle (a, b, c): positive when counter-clockwise.
inline double Orient(Pt a, Pt b, Pt c) { return Cross(b - a, c - a); }

// Signed area of a closed polygon: positive when counter-clockwise.
inline double SignedArea(const std::vector<Pt>& poly) {
  double s = 0;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) s += Cross(poly[i], poly[(i + 1) % n]);
  return s / 2;
}

inline bool Inside(const std::vector<Pt>& poly, Pt p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// An outline contour as flattened points; smooth points lie inside a curve or
// where the outline turns only a little, and are shaded round.
struct Polygon {
  std::vector<Pt> points;
  std::vector<bool> smooth;
};

}  // namespace glyphmesh
