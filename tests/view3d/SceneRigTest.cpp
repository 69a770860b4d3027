// The scene rig: its frames and lights, the light fade, and what it leaves
// behind when it goes; the renderer's camera and the rig hung into its root.
#include <gtest/gtest.h>

#include "view3d/D3DRenderer.h"
#include "view3d/SceneRig.h"

namespace {

// Gives the frame's forward vector; the up vector is needed for the call but dropped.
rm::Vector Direction(CDirect3DRMFrame& frame) {
  rm::Vector d{}, u{};
  frame.GetOrientation(d, u);
  return d;
}

TEST(SceneRig, FramesAndLightsAsBuilt) {
  CSceneRig rig;
  ASSERT_NE(rig.GetInterface(), nullptr);
  EXPECT_EQ(rig.GetInterface()->GetParent().Get(), nullptr) << "a root of its own";
  const auto& children = rig.GetInterface()->GetChildren();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].Get(), rig.GetObjectFrame()->GetInterface()) << "object frame first";
  EXPECT_EQ(children[1].Get(), rig.GetLightFrame()->GetInterface());

  // Starts away from the origin so that the zeros checked below must have been written by
  // GetPosition.
  rm::Vector position{1, 1, 1};
  rig.GetObjectFrame()->GetPosition(position);
  EXPECT_FLOAT_EQ(position.x, 0);
  EXPECT_FLOAT_EQ(position.z, 0);
  const rm::Vector objectDir = Direction(*rig.GetObjectFrame());
  EXPECT_NEAR(objectDir.z, 1, 1e-6);

  const rm::Vector lightDir = Direction(*rig.GetLightFrame());
  // About 0.577, the size of each component of (1, -1, 1) at unit length.
  const float k = 1 / std::sqrt(3.0f);
  EXPECT_NEAR(lightDir.x, k, 1e-5);
  EXPECT_NEAR(lightDir.y, -k, 1e-5) << "from the upper left and the front";
  EXPECT_NEAR(lightDir.z, k, 1e-5);

  // The reference is used again after SetLights, so the later checks see the same light objects
  // changed in place. Their order matters, as both are reached by index.
  const auto& lights = rig.GetLightFrame()->GetInterface()->GetLights();
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[0]->GetType(), rm::LightType::Ambient) << "ambient first";
  EXPECT_FLOAT_EQ(lights[0]->GetColor().r, 0.4f);
  EXPECT_EQ(lights[1]->GetType(), rm::LightType::Directional);
  EXPECT_FLOAT_EQ(lights[1]->GetColor().g, 0.75f);

  // The fade value becomes the grey level of the directional light, while the ambient one drops
  // from 0.4 to 0.
  rig.SetLights(0.25f);
  EXPECT_FLOAT_EQ(lights[0]->GetColor().r, 0);
  EXPECT_FLOAT_EQ(lights[0]->GetColor().b, 0);
  EXPECT_FLOAT_EQ(lights[1]->GetColor().r, 0.25f);
  EXPECT_FLOAT_EQ(lights[1]->GetColor().b, 0.25f);
}

TEST(SceneRig, MovesWhatHangsBelowItsObjectFrameByMilliseconds) {
  CSceneRig rig;
  CDirect3DRMFrame glyph;
  // Created without a parent, so the parent found below can only come from AddObjectFrame.
  glyph.Create(nullptr);
  ASSERT_TRUE(rig.AddObjectFrame(&glyph));
  EXPECT_EQ(glyph.GetInterface()->GetParent().Get(), rig.GetObjectFrame()->GetInterface());
  glyph.SetVelocity(0.01f, 0, 0);
  // 0.01 units per millisecond for 250 ms is 2.5. Moving the rig reaches the glyph through the
  // object frame.
  rig.Move(250);
  rm::Vector p{};
  glyph.GetPosition(p);
  EXPECT_NEAR(p.x, 2.5f, 1e-4);
  EXPECT_FALSE(rig.AddObjectFrame(nullptr));
}

TEST(SceneRig, TakesItsFramesOutOfItsRootWhenItGoes) {
  // Declared outside the block to keep the three frames alive after the rig is gone, so their
  // links can still be examined.
  rm::Ptr<rm::Frame> object, light, root;
  {
    CSceneRig rig;
    object = rm::Ptr<rm::Frame>(rig.GetObjectFrame()->GetInterface());
    light = rm::Ptr<rm::Frame>(rig.GetLightFrame()->GetInterface());
    root = rm::Ptr<rm::Frame>(rig.GetInterface());
  }
  EXPECT_EQ(object->GetParent().Get(), nullptr);
  EXPECT_EQ(light->GetParent().Get(), nullptr);
  EXPECT_TRUE(root->GetChildren().empty());
}

TEST(D3DRenderer, CameraBelowTheRootAndTheRigHungIntoIt) {
  // Must be declared before the inner block, so that the renderer is destroyed first and the rig
  // can be checked afterwards.
  CSceneRig rig;
  {
    CD3DRenderer renderer;
    ASSERT_NE(renderer.GetInterface(), nullptr);
    EXPECT_EQ(renderer.GetCamera()->GetInterface()->GetParent().Get(), renderer.GetInterface());
    rm::Vector p{};
    renderer.GetCamera()->GetPosition(p);
    EXPECT_FLOAT_EQ(p.z, -55);
    EXPECT_NEAR(Direction(*renderer.GetCamera()).z, 1, 1e-6);
    EXPECT_EQ(renderer.GetViewport()->GetInterface(), nullptr) << "no device yet";
    // Without its first two arguments Init reports failure, and the renderer can still take a
    // scene afterwards.
    EXPECT_FALSE(renderer.Init(nullptr, nullptr, D3DRMRENDER_GOURAUD));
    renderer.SetScene(&rig);
    EXPECT_EQ(renderer.GetScene(), &rig);
    EXPECT_EQ(rig.GetInterface()->GetParent().Get(), renderer.GetInterface());
  }
  // The renderer's end unhooks the rig from its root but leaves the rig's own object and light
  // frames in place.
  EXPECT_EQ(rig.GetInterface()->GetParent().Get(), nullptr) << "the rig outlives its renderer";
  EXPECT_EQ(rig.GetInterface()->GetChildren().size(), 2u);
}

}  // namespace
