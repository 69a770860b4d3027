#pragma once
// A frame: a place in the scene hierarchy with its own co-ordinate system,
// its visuals and lights, and a motion (rotation and velocity per unit of time)
// that Move applies.
//
// Reference frames: every placement and motion is given relative to a reference
// frame; nullptr names the frame's parent (the world for a frame without one).
// A rotation or velocity is turned into the parent's axes when it is set and
// stays fixed there.
#include <vector>

#include "platform/rm/Light.h"
#include "platform/rm/Math.h"
#include "platform/rm/Texture.h"
#include "platform/rm/Visual.h"

namespace rm {

class Frame : public Object {
 public:
  Frame() = default;
  ~Frame() override;
  const char* GetClassName() const override { return "Frame"; }

  // Hierarchy. A frame that had a parent keeps its place in the world when it
  // moves to another parent; a frame without one keeps its local placement,
  // which becomes relative to the new parent.
  HRESULT AddChild(Frame* child);
  // The child becomes a root; its local placement stays as it was.
  HRESULT DeleteChild(Frame* child);
  Ptr<Frame> GetParent() const { return Ptr<Frame>(m_parent); }
  const std::vector<Ptr<Frame>>& GetChildren() const { return m_children; }
  Ptr<Frame> GetScene() const;  // the root of the hierarchy

  // Placement.
  HRESULT SetPosition(Frame* reference, float x, float y, float z);
  HRESULT GetPosition(Frame* reference, Vector* position) const;
  // The z axis points along the direction; the up vector is made orthogonal
  // to it. An up vector parallel to the direction is refused.
  HRESULT SetOrientation(Frame* reference, float dx, float dy, float dz, float ux, float uy, float uz);
  HRESULT GetOrientation(Frame* reference, Vector* direction, Vector* up) const;
  HRESULT AddRotation(Combine combine, float x, float y, float z, float theta);
  // Turns the z axis towards the target's origin, the up vector towards the
  // reference frame's y axis.
  HRESULT LookAt(Frame* target, Frame* reference, Constrain constrain);

  // Motion. A rotation about the axis (0, 0, 0) or by 0 stops the turning.
  HRESULT SetRotation(Frame* reference, float x, float y, float z, float theta);
  HRESULT GetRotation(Frame* reference, Vector* axis, float* theta) const;
  // With withRotation, the velocity turns with the frame's rotation.
  HRESULT SetVelocity(Frame* reference, float x, float y, float z, bool withRotation);
  HRESULT GetVelocity(Frame* reference, Vector* velocity) const;
  // Applies delta units of time of every motion in this frame's hierarchy.
  HRESULT Move(float delta);

  // Co-ordinates of this frame and of the world.
  HRESULT Transform(Vector* world, const Vector& local) const;
  HRESULT InverseTransform(Vector* local, const Vector& world) const;
  Affine WorldTransform() const;
  const Affine& LocalTransform() const { return m_local; }

  // Contents, in the order they were added.
  HRESULT AddVisual(Visual* visual);
  HRESULT DeleteVisual(Visual* visual);
  const std::vector<Ptr<Visual>>& GetVisuals() const { return m_visuals; }
  HRESULT AddLight(Light* light);
  HRESULT DeleteLight(Light* light);
  const std::vector<Ptr<Light>>& GetLights() const { return m_lights; }

  // The background of a scene; a viewport uses its camera's root's.
  HRESULT SetSceneBackgroundRGB(float r, float g, float b);
  Color GetSceneBackground() const { return m_background; }
  HRESULT SetSceneBackgroundImage(Texture* texture);
  Ptr<Texture> GetSceneBackgroundImage() const { return m_backgroundImage; }

 private:
  Affine ReferenceTransform(const Frame* reference) const;
  Affine ParentTransform() const;
  bool IsAncestorOf(const Frame* frame) const;

  Frame* m_parent = nullptr;  // the parent holds a reference to us, not we to it
  std::vector<Ptr<Frame>> m_children;
  Affine m_local;
  Vec3 m_rotationAxis;  // unit vector in the parent's axes; zero: not turning
  double m_rotationRate = 0;
  Vec3 m_velocity;  // in the parent's axes
  bool m_velocityTurns = false;
  std::vector<Ptr<Visual>> m_visuals;
  std::vector<Ptr<Light>> m_lights;
  Color m_background{0, 0, 0};
  Ptr<Texture> m_backgroundImage;
};

}  // namespace rm
