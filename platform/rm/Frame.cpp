/*
 * Keeps a tree of frames, each placed by a rotation and a position relative to its parent, and
 * moves them over time. Parents own their children through counted pointers, while m_parent is a
 * plain pointer back that has to be cleared when the link ends. Setters convert from the axes of a
 * reference frame into the parent's, getters convert back, and a null reference means the parent.
 * Velocity and rotation axis are stored in the parent's axes and take effect only in Move.
 * Rotations must stay orthonormal, because the transpose serves as their inverse.
 */
#include "platform/rm/Frame.h"

#include <algorithm>

namespace rm {
namespace {

template <class T>
bool Contains(const std::vector<Ptr<T>>& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [item](const Ptr<T>& p) { return p.Get() == item; });
}

template <class T>
HRESULT Remove(std::vector<Ptr<T>>& list, const T* item) {
  auto it = std::find_if(list.begin(), list.end(), [item](const Ptr<T>& p) { return p.Get() == item; });
  if (it == list.end()) return kNotFound;
  list.erase(it);
  return kOk;
}

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

Frame::~Frame() {
  // A child may outlive its parent when others hold it; it then becomes a root and its local
  // placement becomes its world placement.
  for (Ptr<Frame>& child : m_children) child->m_parent = nullptr;
}

Affine Frame::WorldTransform() const {
  Affine world = m_local;
  // Each ancestor is multiplied on the left, so a point passes through the nearest frame first and
  // the root last.
  for (const Frame* f = m_parent; f; f = f->m_parent) world = f->m_local * world;
  return world;
}

Affine Frame::ParentTransform() const { return m_parent ? m_parent->WorldTransform() : Affine::Identity(); }

Affine Frame::ReferenceTransform(const Frame* reference) const {
  return reference ? reference->WorldTransform() : ParentTransform();
}

// A frame counts as its own ancestor.
bool Frame::IsAncestorOf(const Frame* frame) const {
  for (const Frame* f = frame; f; f = f->m_parent)
    if (f == this) return true;
  return false;
}

Ptr<Frame> Frame::GetScene() const {
  const Frame* f = this;
  while (f->m_parent) f = f->m_parent;
  return Ptr<Frame>(const_cast<Frame*>(f));
}

// A child taken from another parent keeps its place in the world: at x 5 under a parent at 10 it
// stands at 15, and under a new parent at 12 its local x becomes 3. A child without a parent keeps
// its local placement instead, so it moves along with the new parent.
HRESULT Frame::AddChild(Frame* child) {
  if (!child) return kBadObject;
  if (child->IsAncestorOf(this)) return kCycle;  // also refuses the frame itself
  if (child->m_parent == this) return kOk;
  // The old parent may hold the last reference, and Remove would then destroy the child halfway
  // through.
  Ptr<Frame> keep(child);
  if (Frame* old = child->m_parent) {
    const Affine world = child->WorldTransform();
    const Mat3 oldAxes = old->WorldTransform().r;
    Remove(old->m_children, child);
    const Affine newWorld = WorldTransform();
    child->m_local = newWorld.Inverse() * world;
    // Leads from the old parent's axes to the world and on to the new parent's, so that spin and
    // velocity keep their world directions.
    const Mat3 change = newWorld.r.Transposed() * oldAxes;
    child->m_rotationAxis = change * child->m_rotationAxis;
    child->m_velocity = change * child->m_velocity;
  }
  child->m_parent = this;
  m_children.push_back(std::move(keep));
  return kOk;
}

HRESULT Frame::DeleteChild(Frame* child) {
  if (!child) return kBadObject;
  if (child->m_parent != this) return kNotFound;
  // Keeps the child alive until the list has been updated; it may be destroyed on return.
  Ptr<Frame> keep(child);
  child->m_parent = nullptr;
  return Remove(m_children, child);
}

// Goes through world space and leaves the rotation alone. With the parent at x 10 and a reference
// at the world origin, x 12 is stored as 2.
HRESULT Frame::SetPosition(Frame* reference, float x, float y, float z) {
  const Vec3 p(x, y, z);
  if (!Finite(p.x) || !Finite(p.y) || !Finite(p.z)) return kBadValue;
  const Vec3 world = ReferenceTransform(reference).Apply(p);
  m_local.t = ParentTransform().Inverse().Apply(world);
  return kOk;
}

HRESULT Frame::GetPosition(Frame* reference, Vector* position) const {
  if (!position) return kInvalidParams;
  *position = ReferenceTransform(reference).Inverse().Apply(WorldTransform().t).ToVector();
  return kOk;
}

HRESULT Frame::SetOrientation(Frame* reference, float dx, float dy, float dz, float ux, float uy, float uz) {
  // Directions need only the rotations; positions play no part.
  const Mat3 toParent = ParentTransform().r.Transposed() * ReferenceTransform(reference).r;
  const Vec3 dir = Normalized(toParent * Vec3(dx, dy, dz));
  const Vec3 up = toParent * Vec3(ux, uy, uz);
  if (Length(dir) == 0) return kBadValue;
  // Takes away the part of up that lies along dir, so up need not be perpendicular. For dir
  // (0,0,1) and up (0,1,1) this leaves (0,1,0), and the cross product below gives (1,0,0) as the x
  // axis.
  const Vec3 y = Normalized(up - dir * Dot(up, dir));
  // One NaN or infinite component makes the whole sum non-finite, so a single test covers all six.
  if (Length(y) == 0 || !Finite(y.x + y.y + y.z + dir.x + dir.y + dir.z)) return kBadValue;
  m_local.r = Mat3::FromColumns(Cross(y, dir), y, dir);
  return kOk;
}

HRESULT Frame::GetOrientation(Frame* reference, Vector* direction, Vector* up) const {
  if (!direction || !up) return kInvalidParams;
  // Column 2 is the direction and column 1 the up vector, in the order SetOrientation stores them.
  const Mat3 relative = ReferenceTransform(reference).r.Transposed() * WorldTransform().r;
  *direction = relative.Column(2).ToVector();
  *up = relative.Column(1).ToVector();
  return kOk;
}

// Replace also resets the position to zero. Before turns about the frame's own axes and leaves the
// position; After turns about the parent's origin and carries the position along, so a half turn
// about z takes (1,0,0) to (-1,0,0). The products are orthonormalized to keep rounding errors from
// building up.
HRESULT Frame::AddRotation(Combine combine, float x, float y, float z, float theta) {
  const Vec3 axis = Normalized(Vec3(x, y, z));
  if (Length(axis) == 0 || !Finite(theta)) return kBadValue;
  const Mat3 rot = RotationAbout(axis, theta);
  switch (combine) {
    case Combine::Replace:
      m_local = {rot, Vec3{}};
      break;
    case Combine::Before:
      m_local.r = Orthonormalized(m_local.r * rot);
      break;
    case Combine::After:
      m_local = {Orthonormalized(rot * m_local.r), rot * m_local.t};
      break;
  }
  return kOk;
}

HRESULT Frame::LookAt(Frame* target, Frame* reference, Constrain) {
  if (!target) return kBadObject;
  const Affine ref = ReferenceTransform(reference);
  // Expressed in the reference's axes, as SetOrientation expects, with the world positions of both
  // frames.
  const Vec3 toTarget = ref.r.Transposed() * (target->WorldTransform().t - WorldTransform().t);
  if (Length(toTarget) == 0) return kOk;  // nowhere to look: keep the orientation
  Vec3 up(0, 1, 0);
  // A target straight above or below gives no usable up from the y axis, so z takes over.
  if (Length(Cross(Normalized(toTarget), up)) < 1e-9) up = Vec3(0, 0, 1);
  return SetOrientation(reference, float(toTarget.x), float(toTarget.y), float(toTarget.z), float(up.x), float(up.y),
                        float(up.z));
}

HRESULT Frame::SetRotation(Frame* reference, float x, float y, float z, float theta) {
  if (!Finite(theta)) return kBadValue;
  const Mat3 toParent = ParentTransform().r.Transposed() * ReferenceTransform(reference).r;
  const Vec3 axis = Normalized(toParent * Vec3(x, y, z));
  // A zero axis or angle stops the spin; Move then skips the rotation because the rate is 0.
  if (Length(axis) == 0 || theta == 0) {
    m_rotationAxis = Vec3{};
    m_rotationRate = 0;
  } else {
    m_rotationAxis = axis;
    m_rotationRate = theta;
  }
  return kOk;
}

HRESULT Frame::GetRotation(Frame* reference, Vector* axis, float* theta) const {
  if (!axis || !theta) return kInvalidParams;
  const Mat3 toReference = ReferenceTransform(reference).r.Transposed() * ParentTransform().r;
  *axis = (toReference * m_rotationAxis).ToVector();
  *theta = static_cast<float>(m_rotationRate);
  return kOk;
}

HRESULT Frame::SetVelocity(Frame* reference, float x, float y, float z, bool withRotation) {
  const Vec3 v(x, y, z);
  if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z)) return kBadValue;
  m_velocity = ParentTransform().r.Transposed() * (ReferenceTransform(reference).r * v);
  m_velocityTurns = withRotation;
  return kOk;
}

HRESULT Frame::GetVelocity(Frame* reference, Vector* velocity) const {
  if (!velocity) return kInvalidParams;
  *velocity = (ReferenceTransform(reference).r.Transposed() * (ParentTransform().r * m_velocity)).ToVector();
  return kOk;
}

// Advances this frame and everything below it by delta. The frame turns in place first: a rate of
// 0.1 and a delta of 2 turn it by 0.2. A velocity set to follow the rotation is turned before the
// step is taken, so the path bends. Each child moves in its parent's axes and is carried along by
// the parent's own motion as well.
HRESULT Frame::Move(float delta) {
  if (!Finite(delta)) return kBadValue;
  if (m_rotationRate != 0) {
    const Mat3 rot = RotationAbout(m_rotationAxis, m_rotationRate * delta);
    m_local.r = Orthonormalized(rot * m_local.r);
    if (m_velocityTurns) m_velocity = rot * m_velocity;
  }
  m_local.t += m_velocity * double(delta);
  for (Ptr<Frame>& child : m_children) child->Move(delta);
  return kOk;
}

HRESULT Frame::Transform(Vector* world, const Vector& local) const {
  if (!world) return kInvalidParams;
  *world = WorldTransform().Apply(Vec3(local)).ToVector();
  return kOk;
}

HRESULT Frame::InverseTransform(Vector* local, const Vector& world) const {
  if (!local) return kInvalidParams;
  *local = WorldTransform().Inverse().Apply(Vec3(world)).ToVector();
  return kOk;
}

HRESULT Frame::AddVisual(Visual* visual) {
  if (!visual) return kBadObject;
  // Adding a visual twice keeps one entry, so a single DeleteVisual removes it.
  if (!Contains(m_visuals, visual)) m_visuals.emplace_back(visual);
  return kOk;
}

HRESULT Frame::DeleteVisual(Visual* visual) {
  if (!visual) return kBadObject;
  return Remove(m_visuals, visual);
}

HRESULT Frame::AddLight(Light* light) {
  if (!light) return kBadObject;
  if (!Contains(m_lights, light)) m_lights.emplace_back(light);
  return kOk;
}

HRESULT Frame::DeleteLight(Light* light) {
  if (!light) return kBadObject;
  return Remove(m_lights, light);
}

// Stored on this very frame, even when it is not the root; nothing is passed up to the scene.
HRESULT Frame::SetSceneBackgroundRGB(float r, float g, float b) {
  m_background = {r, g, b};
  return kOk;
}

HRESULT Frame::SetSceneBackgroundImage(Texture* texture) {
  m_backgroundImage = Ptr<Texture>(texture);
  return kOk;
}

}  // namespace rm
