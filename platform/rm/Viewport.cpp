/*
 * Maps between a camera's view and a rectangle of a device. Render collects the scene under a
 * frame, builds a combined view and projection matrix and records the draw on the device's
 * context. Pick runs the same mapping backwards, turning a pixel into a ray and testing it against
 * each visual's triangles. Both take their scale from Extents, so drawing and picking agree on
 * which point a pixel shows.
 */
#include "platform/rm/Viewport.h"

#include <algorithm>
#include <cmath>

#include "platform/rm/GlContext.h"

namespace rm {
namespace {

// Nearest hit of a ray (origin o, direction d) with a triangle, both sides;
// the ray parameter, or a negative number for none.
double HitTriangle(const Vec3& o, const Vec3& d, const float* a, const float* b, const float* c) {
  const Vec3 p0(a[0], a[1], a[2]), e1 = Vec3(b[0], b[1], b[2]) - p0, e2 = Vec3(c[0], c[1], c[2]) - p0;
  const Vec3 h = Cross(d, e2);
  const double det = Dot(e1, h);
  // A determinant near zero means that the ray runs parallel to the triangle's plane or the
  // triangle has no area; dividing by it would be meaningless.
  if (std::fabs(det) < 1e-18) return -1;
  const double inv = 1.0 / det;
  const Vec3 s = o - p0;
  // u and v are the hit's weights along e1 and e2. The point lies inside when both are at least 0
  // and their sum is at most 1.
  const double u = Dot(s, h) * inv;
  if (u < 0 || u > 1) return -1;
  const Vec3 q = Cross(s, e1);
  const double v = Dot(d, q) * inv;
  if (v < 0 || u + v > 1) return -1;
  return Dot(e2, q) * inv;
}

// Clips the range tMin..tMax against the box's pair of planes on each axis; the ray misses once
// the range is empty.
bool RayMeetsBox(const Vec3& o, const Vec3& d, const Box& box, double tMin, double tMax) {
  const double lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
  for (int i = 0; i < 3; ++i) {
    // With no movement along this axis the division below would fail, so the origin itself must
    // lie between the planes.
    if (std::fabs(d[i]) < 1e-18) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    double t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    // A ray running in the negative direction meets the high plane first, so the two are put in
    // order.
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  return true;
}

}  // namespace

Viewport::Viewport(Ptr<Device> device, Ptr<Frame> camera, int x, int y, int width, int height)
    : m_device(std::move(device)), m_camera(std::move(camera)), m_x(x), m_y(y), m_width(width), m_height(height) {}

// Gives half the visible width and height at depth 1; the larger side gets the full field. With
// field 0.5, front 1 and 640 by 480, sx is 0.5 and sy is 0.375.
void Viewport::Extents(double* sx, double* sy) const {
  const double larger = std::max(m_width, m_height);
  *sx = m_field / m_front * (m_width / larger);
  *sy = m_field / m_front * (m_height / larger);
}

HRESULT Viewport::SetFront(float front) {
  // Keeps 0 < front < back, on which the divisions by m_front and by f - n in Render rely. NaN
  // fails too.
  if (!(front > 0) || !(front < m_back)) return kBadValue;
  m_front = front;
  return kOk;
}

HRESULT Viewport::SetBack(float back) {
  if (!(back > m_front) || !std::isfinite(back)) return kBadValue;
  m_back = back;
  return kOk;
}

HRESULT Viewport::SetField(float field) {
  if (!(field > 0) || !std::isfinite(field)) return kBadValue;
  m_field = field;
  return kOk;
}

HRESULT Viewport::Clear(DWORD flags) {
  const Ptr<Frame> scene = m_camera->GetScene();
  m_device->Context()->RecordClear(m_device->Target(), m_x, m_y, m_width, m_height, (flags & kClearTarget) != 0,
                                   (flags & kClearZBuffer) != 0, scene->GetSceneBackground(),
                                   scene->GetSceneBackgroundImage().Get());
  return kOk;
}

HRESULT Viewport::ForceUpdate(int, int, int, int) { return kOk; }

HRESULT Viewport::Render(Frame* frame) {
  if (!frame) return kBadObject;
  m_visuals.clear();
  m_lights.clear();
  CollectScene(frame, &m_visuals, &m_lights);

  // World to camera, then the perspective with the row order turned over.
  const Affine camera = m_camera->WorldTransform();
  const Affine view = camera.Inverse();
  double sx, sy;
  Extents(&sx, &sy);
  const double n = m_front, f = m_back;
  // Chosen so that after the division by w, which is the camera depth, the front plane gives -1
  // and the back plane 1. At depth n, a * n + b is -n, and -n / n is -1.
  const double a = (f + n) / (f - n), b = -2 * f * n / (f - n);
  const double px[4][4] = {{1 / sx, 0, 0, 0}, {0, -1 / sy, 0, 0}, {0, 0, a, b}, {0, 0, 1, 0}};
  double v[4][4] = {};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) v[r][c] = view.r(r, c);
    v[r][3] = view.t[r];
  }
  v[3][3] = 1;
  CameraSetup setup;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += px[r][k] * v[k][c];
      // The product is indexed by row and column but stored column by column, so row 0 of column 3
      // goes to element 12.
      setup.viewProjection[c * 4 + r] = float(s);
    }
  setup.eye = camera.t;
  m_device->Context()->RecordScene(m_device->Target(), m_x, m_y, m_width, m_height, m_visuals, m_lights, setup,
                                   m_device->GetQuality());
  return kOk;
}

HRESULT Viewport::Pick(int x, int y, PickedArray** picked) {
  if (!picked) return kInvalidParams;
  std::vector<PickRecord> hits;
  // A point outside the viewport skips the search and still succeeds, with an empty array.
  if (x >= 0 && y >= 0 && x < m_width && y < m_height) {
    double sx, sy;
    Extents(&sx, &sy);
    // The 0.5 aims at the pixel's centre: at width 640, x = 0 gives -0.9984375. ndcY grows
    // downwards like y, hence its minus sign in the direction below.
    const double ndcX = 2.0 * (x + 0.5) / m_width - 1.0, ndcY = 2.0 * (y + 0.5) / m_height - 1.0;
    const Affine camera = m_camera->WorldTransform();
    // Along this direction the ray parameter is the depth in front of the camera.
    const Vec3 dir = camera.r * Vec3(ndcX * sx, -ndcY * sy, 1.0);
    std::vector<SceneVisual> visuals;
    // Searches the camera's whole scene, which may hold more than the frame last given to Render.
    CollectScene(m_camera->GetScene().Get(), &visuals, nullptr);
    DrawSnapshot snap;
    for (const SceneVisual& sv : visuals) {
      if (!sv.visual->Snapshot(snap)) continue;
      const MeshGeometry& g = *snap.geometry;
      const Affine toLocal = sv.world.Inverse();
      // The direction is not normalised again, so t means the same camera depth in local and world
      // space and can be compared across visuals.
      const Vec3 o = toLocal.Apply(camera.t), d = toLocal.r * dir;
      if (!RayMeetsBox(o, d, g.Bounds(), m_front, m_back)) continue;
      double best = -1;
      std::size_t bestFace = 0;
      for (std::size_t fIndex = 0; fIndex < g.FaceCount(); ++fIndex) {
        const std::uint32_t* i = &g.indices[fIndex * 3];
        const double t = HitTriangle(o, d, &g.positions[i[0] * 3], &g.positions[i[1] * 3], &g.positions[i[2] * 3]);
        // Also discards the negative result for a miss, since m_front is positive. Of two faces at
        // equal depth, the lower index stays.
        if (t >= m_front && t <= m_back && (best < 0 || t < best)) {
          best = t;
          bestFace = fIndex;
        }
      }
      if (best < 0) continue;
      PickRecord r;
      r.visual = Ptr<Visual>(sv.visual);
      // Climbs from the holding frame to the root; the reversal below puts the root first.
      for (const Frame* f = sv.frame; f; f = f->GetParent().Get()) r.frames.emplace_back(const_cast<Frame*>(f));
      std::reverse(r.frames.begin(), r.frames.end());
      r.face = bestFace;
      r.position = (camera.t + dir * best).ToVector();
      r.depth = float(best);
      hits.push_back(std::move(r));
    }
    // At the same depth the visual drawn later is the one shown (the depth
    // test lets equal depths through), so it comes first.
    std::reverse(hits.begin(), hits.end());
    // The sort must be stable, or the reversed order of equal depths would be lost.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const PickRecord& a, const PickRecord& b) { return a.depth < b.depth; });
  }
  return HandOut(MakeObject<PickedArray>(std::move(hits)), picked);
}

}  // namespace rm
