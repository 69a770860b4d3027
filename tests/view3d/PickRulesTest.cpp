// The pick of the 3D view: the nearest hit chooses a frame, the last mesh
// builder of that frame's visuals gives its wrapper.
#include <gtest/gtest.h>

#include "tests/view3d/ViewTestScene.h"

namespace {

constexpr int kW = 160, kH = 120;

class PickRules : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene.Make(kW, kH)); }
  // The screen point of a world point in front of the camera.
  static QPoint ScreenOf(float x, float y, float z) {
    const float depth = z + 55;
    return QPoint(int(kW / 2 + x / depth / 0.5f * kW / 2), int(kH / 2 - y / depth / 0.5f * kW / 2));
  }
  viewtest::Scene scene;
};

TEST_F(PickRules, NothingUnderThePoint) {
  auto glyph = viewtest::MakeGlyph(&scene.root, "n8_pm.x", 0.05f, 0, 0, 0);
  EXPECT_EQ(scene.viewport.Pick(2, 2), nullptr);
  const QPoint c = ScreenOf(0, 0, 0);
  EXPECT_EQ(scene.viewport.Pick(c.x(), c.y()), glyph.builder.get());
}

TEST_F(PickRules, ANearestVisualOnAFrameWithoutBuilderGivesNothing) {
  auto behind = viewtest::MakeGlyph(&scene.root, "n0_pm.x", 0.05f, 0, 0, 10);
  // A progressive mesh itself as the visual of a frame in front (the orbiting glyph).
  CDirect3DRMFrame orbit;
  orbit.Create(&scene.root);
  orbit.SetPosition(0, 0, -5);
  CDirect3DRMProgressiveMesh zero;
  zero.Create();
  zero.LoadFromResource("n0_pm.x");
  ASSERT_TRUE(orbit.AddVisual(&zero));
  const QPoint c = ScreenOf(0, 1.2f, 0);  // on the upper stroke of both zeros
  EXPECT_EQ(scene.viewport.Pick(c.x(), c.y()), nullptr);
  scene.root.GetInterface()->DeleteChild(orbit.GetInterface());
  EXPECT_EQ(scene.viewport.Pick(c.x(), c.y()), behind.builder.get());
}

TEST_F(PickRules, OfTwoBuildersOnOneFrameTheLastListedWinsWhicheverIsHit) {
  auto first = viewtest::MakeGlyph(&scene.root, "n1_pm.x", 0.05f, -6, 0, 0);
  // A second builder, of a glyph far to the right, on the same frame.
  CDirect3DRMProgressiveMesh pm;
  pm.Create();
  pm.LoadFromResource("n7_pm.x");
  CDirect3DRMMesh mesh;
  mesh.CreateFromProgressiveMesh(&pm);
  CDirect3DRMMeshBuilder3 second;
  second.Create();
  second.AddMesh(&mesh);
  ASSERT_TRUE(first.frame->AddVisual(&second));
  const QPoint onFirst = ScreenOf(-6, 0, 0);
  EXPECT_EQ(scene.viewport.Pick(onFirst.x(), onFirst.y()), &second);
  // Without the second, the first is its frame's last builder.
  first.frame->GetInterface()->DeleteVisual(second.GetInterface());
  EXPECT_EQ(scene.viewport.Pick(onFirst.x(), onFirst.y()), first.builder.get());
}

TEST_F(PickRules, ABuilderMadeWithoutTheWrapperGivesNothing) {
  CDirect3DRMFrame frame;
  frame.Create(&scene.root);
  rm::MeshBuilder* raw = nullptr;
  ASSERT_TRUE(Succeeded(GetDirect3DRM().GetInterface()->CreateMeshBuilder(&raw)));
  auto builder = rm::Ptr<rm::MeshBuilder>::Adopt(raw);
  CDirect3DRMProgressiveMesh pm;
  pm.Create();
  pm.LoadFromResource("n8_pm.x");
  CDirect3DRMMesh mesh;
  mesh.CreateFromProgressiveMesh(&pm);
  builder->AddMesh(mesh.GetInterface());
  frame.GetInterface()->AddVisual(builder.Get());
  EXPECT_EQ(builder->GetAppData(), 0u);
  const QPoint c = ScreenOf(0, 0, 0);
  EXPECT_EQ(scene.viewport.Pick(c.x(), c.y()), nullptr);
}

TEST_F(PickRules, AHiddenBlinkingGlyphIsStillPicked) {
  auto glyph = viewtest::MakeGlyph(&scene.root, "n8_pm.x", 0.05f, 0, 0, 0);
  glyph.builder->GetInterface()->Enable(D3DRMRENDERMODE_SORTEDTRANSPARENCY);
  const QPoint c = ScreenOf(0, 0, 0);
  EXPECT_EQ(scene.viewport.Pick(c.x(), c.y()), glyph.builder.get());
  EXPECT_EQ(scene.Frame().pixel(c.x(), c.y()), qRgb(0, 0, 0)) << "not drawn";
}

TEST_F(PickRules, AgreesWithTheRenderedCoverageOfAGlyph) {
  auto glyph = viewtest::MakeGlyph(&scene.root, "n8_pm.x", 0.05f, 0, 0, -48);  // large on screen
  glyph.frame->GetInterface()->AddRotation(rm::Combine::Before, 0, 1, 0, 0.4f);
  const QImage& img = scene.Frame();
  int covered = 0, disagree = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool drawn = img.pixel(x, y) != qRgb(0, 0, 0);
      const bool hit = scene.viewport.Pick(x, y) != nullptr;
      covered += drawn;
      disagree += drawn != hit;
    }
  EXPECT_GT(covered, 2000);
  EXPECT_LE(disagree, covered / 200) << covered << " pixels covered";
}

}  // namespace
