// Placement and motion of frames: references, reparenting, Move, orientation.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rm/Engine.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// An absolute tolerance. The largest value compared is 55, where neighbouring floats are about
// 4e-6 apart, which leaves room for the rounding of repeated steps.
constexpr float kEps = 1e-4f;

// The frame has no parent yet when it is added, so it keeps its initial placement and starts at
// the parent's origin with the parent's axes.
rm::Ptr<rm::Frame> NewFrame(rm::Frame* parent = nullptr) {
  auto f = rm::MakeObject<rm::Frame>();
  if (parent) parent->AddChild(f.Get());
  return f;
}

void ExpectNear(const rm::Vector& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, kEps) << what;
  EXPECT_NEAR(v.y, y, kEps) << what;
  EXPECT_NEAR(v.z, z, kEps) << what;
}

// A null reference means the frame's parent, here and in the other helpers.
rm::Vector Position(rm::Frame* f, rm::Frame* reference) {
  rm::Vector v;
  f->GetPosition(reference, &v);
  return v;
}

// GetOrientation fills both vectors; the up vector is dropped here.
rm::Vector Direction(rm::Frame* f, rm::Frame* reference) {
  rm::Vector d, u;
  f->GetOrientation(reference, &d, &u);
  return d;
}

// A parent at (10, 0, 0) turned a quarter about +y, a child in it, a sibling
// at (0, 5, 0); positions set through one reference and read through others.
TEST(FramePosition, ReferencesTable) {
  auto root = NewFrame();
  auto parent = NewFrame(root.Get());
  // The turn that follows combines before this placement, so it leaves the origin at (10, 0, 0).
  parent->SetPosition(nullptr, 10, 0, 0);
  parent->AddRotation(rm::Combine::Before, 0, 1, 0, kPi / 2);  // its +z points along the world's +x
  auto sibling = NewFrame(root.Get());
  sibling->SetPosition(nullptr, 0, 5, 0);
  auto child = NewFrame(parent.Get());

  // Each case sets through setRef and reads through getRef. The quarter turn maps the parent's +z
  // to the world's +x and its +x to the world's -z. World (10, 0, 3) is therefore 3 along world +z
  // from the parent, which is (-3, 0, 0) in its axes.
  struct Case {
    const char* name;
    rm::Frame* setRef;
    rm::Vector set;
    rm::Frame* getRef;
    rm::Vector expect;
  } cases[] = {
      {"nullptr is the parent", nullptr, {0, 0, 2}, parent.Get(), {0, 0, 2}},
      {"parent's +z is the world's +x", nullptr, {0, 0, 2}, root.Get(), {12, 0, 0}},
      {"through the root", root.Get(), {10, 0, 3}, parent.Get(), {-3, 0, 0}},
      {"through a sibling", sibling.Get(), {0, 0, 0}, root.Get(), {0, 5, 0}},
      {"read relative to the sibling", root.Get(), {1, 5, 1}, sibling.Get(), {1, 0, 1}},
      {"relative to itself moves it along its own axes", child.Get(), {0, 0, 1}, parent.Get(), {-3, 0, 1}},
  };
  for (const Case& c : cases) {
    // The start is (-3, 0, 0) in the parent. A step of (0, 0, 1) in the child's own axes, which
    // match the parent's, then ends at (-3, 0, 1). The other cases overwrite this start
    // completely.
    child->SetPosition(root.Get(), 10, 0, 3);  // a known start (the last case moves from there)
    child->SetPosition(c.setRef, c.set.x, c.set.y, c.set.z);
    ExpectNear(Position(child.Get(), c.getRef), c.expect.x, c.expect.y, c.expect.z, c.name);
  }
}

TEST(FramePosition, ChildKeepsItsOffsetWhenTheParentMovesOrTurns) {
  auto root = NewFrame();
  auto parent = NewFrame(root.Get());
  auto child = NewFrame(parent.Get());
  child->SetPosition(nullptr, 0, 0, -55);
  parent->SetPosition(nullptr, 3, 4, 5);
  // The angle has no simple sine or cosine, so the world position is checked by its distance from
  // the parent, which no rotation changes.
  parent->AddRotation(rm::Combine::Before, 1, 0, 0, 0.7f);
  ExpectNear(Position(child.Get(), nullptr), 0, 0, -55, "relative to the parent");
  rm::Vector world = Position(child.Get(), root.Get());
  const float distance =
      std::sqrt((world.x - 3) * (world.x - 3) + (world.y - 4) * (world.y - 4) + (world.z - 5) * (world.z - 5));
  EXPECT_NEAR(distance, 55, kEps);
}

TEST(FrameHierarchy, AddChildKeepsTheWorldPlaceOfAFrameThatHadAParent) {
  auto root = NewFrame();
  auto a = NewFrame(root.Get());
  a->SetPosition(nullptr, 5, 0, 0);
  a->AddRotation(rm::Combine::Before, 0, 0, 1, kPi / 2);
  auto b = NewFrame(root.Get());
  b->SetPosition(nullptr, 0, 0, 9);
  auto f = NewFrame(a.Get());
  f->SetPosition(nullptr, 1, 0, 0);         // in a's axes: the world's (5, 1, 0)
  f->SetRotation(nullptr, 1, 0, 0, 0.01f);  // about a's x, the world's y

  // f leaves a for b, and its local placement is recomputed to hold it still in the world: (5, 1,
  // 0) minus b's origin (0, 0, 9) is (5, 1, -9). The spin axis is carried over in the same way.
  ASSERT_TRUE(Succeeded(b->AddChild(f.Get())));
  EXPECT_EQ(f->GetParent().Get(), b.Get());
  ExpectNear(Position(f.Get(), root.Get()), 5, 1, 0, "same place in the world");
  ExpectNear(Position(f.Get(), nullptr), 5, 1, -9, "new local placement");
  rm::Vector axis;
  float rate = 0;
  f->GetRotation(root.Get(), &axis, &rate);
  ExpectNear(axis, 0, 1, 0, "rotation axis kept in the world");
  // Adding to b also took f out of a's children, so a frame is never listed under both.
  EXPECT_EQ(a->GetChildren().size(), 0u);
}

TEST(FrameHierarchy, AddChildKeepsTheLocalPlaceOfAFrameWithoutParent) {
  auto root = NewFrame();
  auto slot = NewFrame(root.Get());
  slot->SetPosition(nullptr, 7, -4.5f, 0);
  auto cell = NewFrame();
  // Set while the cell has no parent. AddChild then keeps these numbers as the local placement,
  // and the slot's offset of 7 is added on top to give 7.5.
  cell->SetPosition(nullptr, 0.5f, 0, 0);
  ASSERT_TRUE(Succeeded(slot->AddChild(cell.Get())));
  ExpectNear(Position(cell.Get(), nullptr), 0.5f, 0, 0, "local placement kept");
  ExpectNear(Position(cell.Get(), root.Get()), 7.5f, -4.5f, 0, "now relative to the slot");
}

TEST(FrameHierarchy, RefusesCyclesAndKeepsChildrenOnce) {
  auto root = NewFrame();
  auto a = NewFrame(root.Get());
  auto b = NewFrame(a.Get());
  // root is b's ancestor through a, so the check must follow the whole chain of parents and not
  // just the direct one.
  EXPECT_EQ(b->AddChild(root.Get()), rm::kCycle);
  EXPECT_EQ(a->AddChild(a.Get()), rm::kCycle);
  // Adding a child that is already there succeeds but makes no second entry.
  EXPECT_TRUE(Succeeded(a->AddChild(b.Get())));
  EXPECT_EQ(a->GetChildren().size(), 1u);
  EXPECT_TRUE(Succeeded(a->DeleteChild(b.Get())));
  EXPECT_FALSE(b->GetParent());
  // The first removal also cleared the parent, so a second one finds nothing and says so.
  EXPECT_EQ(a->DeleteChild(b.Get()), rm::kNotFound);
}

TEST(FrameHierarchy, ReleasingTheLastOutsideReferenceKeepsAChildInTheScene) {
  auto root = NewFrame();
  rm::Frame* raw = nullptr;
  {
    auto child = NewFrame(root.Get());
    // A plain pointer that holds no reference. It stays valid after the block only because root's
    // list of children keeps the frame alive.
    raw = child.Get();
  }
  // An ASSERT, because the next line reads element 0.
  ASSERT_EQ(root->GetChildren().size(), 1u);
  EXPECT_EQ(root->GetChildren()[0].Get(), raw);
  EXPECT_EQ(raw->GetParent().Get(), root.Get());
}

// A rotation of rate per millisecond applied by Move through a full turn about +y:
// +z turns towards +x first.
TEST(FrameMotion, RotationSignThroughOneFullTurn) {
  auto root = NewFrame();
  auto f = NewFrame(root.Get());
  const float rate = 2 * kPi / 1000;  // a turn per second
  f->SetRotation(nullptr, 0, 1, 0, rate);
  const rm::Vector expected[] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
  for (int quarter = 0; quarter < 4; ++quarter) {
    // 25 steps of 10 ms at 2 * pi / 1000 give pi / 2. Moving the root carries f along, and a
    // hundred steps in all must not let rounding grow past kEps.
    for (int step = 0; step < 25; ++step) root->Move(10);  // 250 ms in steps
    const rm::Vector d = Direction(f.Get(), nullptr);
    ExpectNear(d, expected[quarter].x, expected[quarter].y, expected[quarter].z, "quarter turn");
  }
}

TEST(FrameMotion, MoveIntegratesRotationAndVelocityForDescendants) {
  // rate * delta is a quarter turn in the cases that turn. The axis (0, 3, 0) shows that its
  // length is ignored: scaled by three, the turn would be three quarters and end at -x.
  struct Case {
    const char* name;
    rm::Vector axis;
    float rate;            // radians per ms
    float delta;           // ms
    rm::Vector direction;  // of the child afterwards, relative to its parent
  } cases[] = {
      {"quarter about y", {0, 1, 0}, kPi / 200, 100, {1, 0, 0}},
      {"quarter about -y", {0, -1, 0}, kPi / 200, 100, {-1, 0, 0}},
      {"quarter about x tips z down", {1, 0, 0}, kPi / 200, 100, {0, -1, 0}},
      {"axis not unit", {0, 3, 0}, kPi / 100, 50, {1, 0, 0}},
      {"zero axis stops", {0, 0, 0}, 1.0f, 100, {0, 0, 1}},
      {"zero rate stops", {0, 1, 0}, 0.0f, 100, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    auto root = NewFrame();
    auto parent = NewFrame(root.Get());
    auto child = NewFrame(parent.Get());
    child->SetRotation(nullptr, 0, 1, 0, 0.5f);  // replaced by the case
    // The later call replaces the earlier spin instead of adding to it, also when its axis or rate
    // is zero.
    child->SetRotation(nullptr, c.axis.x, c.axis.y, c.axis.z, c.rate);
    // The parent only slides, so the child's direction relative to it shows the child's own spin
    // alone.
    parent->SetVelocity(nullptr, 0.01f, 0, 0, false);
    root->Move(c.delta);
    const rm::Vector d = Direction(child.Get(), nullptr);
    // A zero axis cannot be normalised; dividing by its length would give NaN here.
    EXPECT_FALSE(std::isnan(d.x) || std::isnan(d.y) || std::isnan(d.z)) << c.name;
    ExpectNear(d, c.direction.x, c.direction.y, c.direction.z, c.name);
    ExpectNear(Position(parent.Get(), nullptr), 0.01f * c.delta, 0, 0, c.name);
  }
}

TEST(FrameMotion, VelocityRelativeToAReferenceIsFixedInTheParentWhenSet) {
  auto root = NewFrame();
  auto turned = NewFrame(root.Get());
  turned->AddRotation(rm::Combine::Before, 0, 1, 0, kPi / 2);  // its +z is the world's +x
  auto f = NewFrame(root.Get());
  // Converted to the parent's axes at the time of the call: (0, 0, 2) along the turned frame is
  // (2, 0, 0) for f, and three milliseconds move it by 6.
  f->SetVelocity(turned.Get(), 0, 0, 2, false);
  root->Move(3);
  ExpectNear(Position(f.Get(), nullptr), 6, 0, 0, "moved along the world's +x");
  // The glyph step: approach the origin by a thousandth of the offset per ms.
  f->SetPosition(nullptr, 10, -20, 5);
  rm::Vector p = Position(f.Get(), nullptr);
  // Replaces the velocity set before and stays constant during the Move. From x = 10 the speed is
  // -0.01, so 100 ms take off 1 and leave 9.
  f->SetVelocity(nullptr, -p.x / 1000, -p.y / 1000, -p.z / 1000, false);
  root->Move(100);
  ExpectNear(Position(f.Get(), nullptr), 9, -18, 4.5f, "a tenth of the way");
}

TEST(FrameOrientation, RoundTripWithANonOrthogonalUpVector) {
  auto root = NewFrame();
  auto f = NewFrame(root.Get());
  struct Case {
    rm::Vector dir, up;
  } cases[] = {{{0, 0, 5}, {0, 1, 1}}, {{1, -1, 1}, {1, 1, 1}}, {{3, 0, 0}, {0.2f, 2, 0}}};
  for (const Case& c : cases) {
    // Neither vector needs unit length, and the up vector may lean along the direction. The up (0,
    // 1, 1) against +z has to lose its z part.
    ASSERT_TRUE(Succeeded(f->SetOrientation(nullptr, c.dir.x, c.dir.y, c.dir.z, c.up.x, c.up.y, c.up.z)));
    rm::Vector d, u;
    f->GetOrientation(nullptr, &d, &u);
    const float len = std::sqrt(c.dir.x * c.dir.x + c.dir.y * c.dir.y + c.dir.z * c.dir.z);
    ExpectNear(d, c.dir.x / len, c.dir.y / len, c.dir.z / len, "direction normalised");
    // The dot product of two perpendicular vectors is zero.
    EXPECT_NEAR(d.x * u.x + d.y * u.y + d.z * u.z, 0, kEps) << "up made orthogonal";
    EXPECT_NEAR(u.x * u.x + u.y * u.y + u.z * u.z, 1, kEps);
    // The up vector keeps the side of the one given.
    EXPECT_GT(u.x * c.up.x + u.y * c.up.y + u.z * c.up.z, 0);
  }
  // An up vector parallel to the direction has no perpendicular part left, so no orientation
  // follows from it. Nor does one from the zero direction below.
  EXPECT_EQ(f->SetOrientation(nullptr, 0, 0, 1, 0, 0, 2), rm::kBadValue);  // up along the direction
  EXPECT_EQ(f->SetOrientation(nullptr, 0, 0, 0, 0, 1, 0), rm::kBadValue);
  // The direction is still that of the last case, (3, 0, 0) normalised.
  ExpectNear(Direction(f.Get(), nullptr), 1, 0, 0, "a refused orientation changes nothing");
}

TEST(FrameOrientation, RelativeToAnotherFrame) {
  auto root = NewFrame();
  auto rig = NewFrame(root.Get());
  rig->AddRotation(rm::Combine::Before, 0, 0, 1, kPi / 2);
  auto f = NewFrame(root.Get());
  f->SetOrientation(rig.Get(), 1, 0, 0, 0, 1, 0);  // the rig's +x is the world's +y
  ExpectNear(Direction(f.Get(), nullptr), 0, 1, 0, "in the world");
  ExpectNear(Direction(f.Get(), rig.Get()), 1, 0, 0, "back in the rig");
}

TEST(FrameOrientation, AddRotationBeforeAfterAndReplace) {
  auto root = NewFrame();
  auto f = NewFrame(root.Get());
  f->SetPosition(nullptr, 2, 0, 0);
  // The quarter turn about y takes +z to +x. The steps below build on each other, so their order
  // matters.
  f->AddRotation(rm::Combine::Before, 0, 1, 0, kPi / 2);  // about its own y: position unchanged
  ExpectNear(Position(f.Get(), nullptr), 2, 0, 0, "before keeps the position");
  ExpectNear(Direction(f.Get(), nullptr), 1, 0, 0, "before");
  f->AddRotation(rm::Combine::Before, 1, 0, 0, kPi / 2);  // about its own x, which is the world's -z
  ExpectNear(Direction(f.Get(), nullptr), 0, -1, 0, "own axes");
  // The position (2, 0, 0) swings to (0, 2, 0) and the direction -y to +x, since the whole
  // placement is turned about the parent's origin.
  f->AddRotation(rm::Combine::After, 0, 0, 1, kPi / 2);  // about the parent's z through its origin
  ExpectNear(Position(f.Get(), nullptr), 0, 2, 0, "after turns the position too");
  ExpectNear(Direction(f.Get(), nullptr), 1, 0, 0, "after");
  // Starts from an untouched frame: the earlier turns go as well as the position, and a half turn
  // about y takes +z to -z.
  f->AddRotation(rm::Combine::Replace, 0, 1, 0, kPi);
  ExpectNear(Position(f.Get(), nullptr), 0, 0, 0, "replace drops the position");
  ExpectNear(Direction(f.Get(), nullptr), 0, 0, -1, "replace");
  // A zero axis is an error here, whereas SetRotation takes one as a request to stop.
  EXPECT_EQ(f->AddRotation(rm::Combine::Before, 0, 0, 0, 1), rm::kBadValue);
}

TEST(FrameOrientation, LookAtTurnsTheZAxisTowardsTheTarget) {
  auto root = NewFrame();
  auto rig = NewFrame(root.Get());
  auto light = NewFrame(rig.Get());
  light->SetPosition(nullptr, -28, 5, -25);
  auto target = NewFrame(root.Get());
  // The offset from the light is (30, 0, 40), whose length is 50, so the direction is (0.6, 0,
  // 0.8). With both at the same height, up can remain exactly +y.
  target->SetPosition(nullptr, 2, 5, 15);
  ASSERT_TRUE(Succeeded(light->LookAt(target.Get(), rig.Get(), rm::Constrain::Z)));
  ExpectNear(Direction(light.Get(), root.Get()), 0.6f, 0, 0.8f, "towards the target");
  rm::Vector d, u;
  light->GetOrientation(root.Get(), &d, &u);
  EXPECT_NEAR(u.x * 0 + u.y * 1 + u.z * 0, 1, kEps) << "no roll: up stays the reference's y";
}

TEST(FrameTransform, TransformAndInverseTransform) {
  auto root = NewFrame();
  auto f = NewFrame(root.Get());
  f->SetPosition(nullptr, 1, 2, 3);
  f->AddRotation(rm::Combine::Before, 0, 1, 0, kPi / 2);
  rm::Vector world, local;
  // Turns the point first and then adds the position: (0, 0, 1) becomes (1, 0, 0) and, with (1, 2,
  // 3), ends at (2, 2, 3). The inverse undoes the two in the opposite order.
  f->Transform(&world, {0, 0, 1});
  ExpectNear(world, 2, 2, 3, "local +z is world +x");
  f->InverseTransform(&local, world);
  ExpectNear(local, 0, 0, 1, "and back");
}

}  // namespace
