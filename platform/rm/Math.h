#pragma once
// Small double-precision vector and transform maths of the engine. Transforms map
// a frame's own co-ordinates to its parent's: p_parent = R * p_local + t, where the
// columns of R are the frame's x, y and z axes in the parent's co-ordinates.
#include <array>
#include <cmath>

#include "platform/rm/RmTypes.h"

namespace rm {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  Vec3() = default;
  constexpr Vec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit Vec3(const Vector& v) : x(v.x), y(v.y), z(v.z) {}
  Vector ToVector() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
// The unit vector of a, or the zero vector when a is (nearly) zero.
inline Vec3 Normalized(const Vec3& a) {
  double l = Length(a);
  return l > 1e-12 ? a * (1.0 / l) : Vec3{};
}

// Row-major 3x3 matrix.
struct Mat3 {
  std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
  static Mat3 Identity() { return {}; }
  static Mat3 FromColumns(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
    Mat3 r;
    r.m = {c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z};
    return r;
  }
  double operator()(int r, int c) const { return m[r * 3 + c]; }
  double& operator()(int r, int c) { return m[r * 3 + c]; }
  Vec3 Column(int c) const { return {m[c], m[3 + c], m[6 + c]}; }
  Vec3 operator*(const Vec3& v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
  }
  Mat3 operator*(const Mat3& o) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r(i, j) = (*this)(i, 0) * o(0, j) + (*this)(i, 1) * o(1, j) + (*this)(i, 2) * o(2, j);
    return r;
  }
  Mat3 Transposed() const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r(i, j) = (*this)(j, i);
    return r;
  }
};

// The rotation by theta about a unit axis; with the axis (0, 1, 0), +z turns
// towards +x for a positive theta.
inline Mat3 RotationAbout(const Vec3& unitAxis, double theta) {
  const double c = std::cos(theta), s = std::sin(theta), t = 1 - c;
  const double x = unitAxis.x, y = unitAxis.y, z = unitAxis.z;
  Mat3 r;
  r.m = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
         t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c};
  return r;
}

// Makes a rotation matrix orthonormal again (drift of many small rotations),
// keeping its z axis and, as far as possible, its y axis.
inline Mat3 Orthonormalized(const Mat3& r) {
  Vec3 z = Normalized(r.Column(2));
  Vec3 y = r.Column(1);
  y = Normalized(y - z * Dot(y, z));
  Vec3 x = Cross(y, z);
  return Mat3::FromColumns(x, y, z);
}

struct Affine {
  Mat3 r;
  Vec3 t;
  static Affine Identity() { return {}; }
  Vec3 Apply(const Vec3& p) const { return r * p + t; }
  Vec3 ApplyToVector(const Vec3& v) const { return r * v; }
  // this * o: first o, then this.
  Affine operator*(const Affine& o) const { return {r * o.r, r * o.t + t}; }
  // Exact for rotations; frames carry rotations only.
  Affine Inverse() const {
    Mat3 rt = r.Transposed();
    return {rt, -(rt * t)};
  }
};

}  // namespace rm
