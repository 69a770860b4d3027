// Picking: a ray through a pixel's centre against every triangle, nearest first.
#include <gtest/gtest.h>

#include "tests/platform/rm/RmTestScene.h"

namespace {

// Casts rays through single pixels of a small view and checks which visuals come back, at what
// depth and by which chain of frames. This helper expects each pick to succeed, even one that hits
// nothing, and takes over the array it returns. The tests place boxes in the rig's scene and pick
// at once; just the last one renders first, to compare hits with drawn pixels.
rm::Ptr<rm::PickedArray> PickAt(rm::Viewport* viewport, int x, int y) {
  rm::PickedArray* p = nullptr;
  EXPECT_TRUE(Succeeded(viewport->Pick(x, y, &p)));
  return rm::Ptr<rm::PickedArray>::Adopt(p);
}

// With a view of 64 by 48, the pixel (32, 24) used throughout lies at the middle, where the boxes
// on the axis stand.
class Pick : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.Make(64, 48)); }
  rmtest::Rig rig;
};

TEST_F(Pick, NothingUnderThePointOrOutsideTheViewport) {
  auto box = rmtest::BuilderOf(rmtest::BoxGeometry(2, 2, 2), {1, 1, 1});
  auto holder = rig.Place(box.Get(), 0, 0, 10);
  EXPECT_EQ(PickAt(rig.viewport.Get(), 2, 2)->GetSize(), 0u);
  // The points just past each edge: valid columns end at 63 and rows at 47.
  for (auto [x, y] : {std::pair{-1, 24}, {64, 24}, {32, -1}, {32, 48}})
    EXPECT_EQ(PickAt(rig.viewport.Get(), x, y)->GetSize(), 0u);
  // The ray crosses the front and the back of the box, yet the visual is listed once.
  EXPECT_EQ(PickAt(rig.viewport.Get(), 32, 24)->GetSize(), 1u);
}

TEST_F(Pick, HitsComeNearestFirstWithTheirFramePath) {
  auto nearBox = rmtest::BuilderOf(rmtest::BoxGeometry(2, 2, 2), {1, 0, 0});
  auto farBox = rmtest::BuilderOf(rmtest::BoxGeometry(2, 2, 2), {0, 1, 0});
  auto farFrame = rig.Place(farBox.Get(), 0, 0, 20);  // listed first
  auto group = rig.Place(nullptr, 0, 0, 0);
  rm::Frame* inner = nullptr;
  // Made under group instead of the scene, so the path has three frames, listed from the scene
  // inwards.
  rig.engine->CreateFrame(group.Get(), &inner);
  auto nearFrame = rm::Ptr<rm::Frame>::Adopt(inner);
  nearFrame->SetPosition(nullptr, 0, 0, 10);
  nearFrame->AddVisual(nearBox.Get());
  const auto picks = PickAt(rig.viewport.Get(), 32, 24);
  ASSERT_EQ(picks->GetSize(), 2u);
  EXPECT_EQ(picks->Get(0).visual.Get(), nearBox.Get());
  EXPECT_EQ(picks->Get(1).visual.Get(), farBox.Get());
  // The box is 2 deep, so its near face lies 1 before its centre: 10 - 1 here, 20 - 1 for the
  // other.
  EXPECT_NEAR(picks->Get(0).depth, 9, 1e-3);  // the near face
  EXPECT_NEAR(picks->Get(1).depth, 19, 1e-3);
  ASSERT_EQ(picks->Get(0).frames.size(), 3u);
  EXPECT_EQ(picks->Get(0).frames[0].Get(), rig.scene.Get());
  EXPECT_EQ(picks->Get(0).frames[1].Get(), group.Get());
  EXPECT_EQ(picks->Get(0).frames[2].Get(), nearFrame.Get());
  EXPECT_NEAR(picks->Get(0).position.z, 9, 1e-3);
}

TEST_F(Pick, HiddenBuildersArePickedAndClippingPlanesCount) {
  auto hidden = rmtest::BuilderOf(rmtest::BoxGeometry(2, 2, 2), {1, 0, 0});
  hidden->Enable(rm::kRenderModeSortedTransparency);
  auto holder = rig.Place(hidden.Get(), 0, 0, 10);
  EXPECT_EQ(PickAt(rig.viewport.Get(), 32, 24)->GetSize(), 1u);
  // Nearer than the front face at 9, so the whole box lies beyond it.
  rig.viewport->SetBack(8.5f);
  EXPECT_EQ(PickAt(rig.viewport.Get(), 32, 24)->GetSize(), 0u) << "beyond the back plane";
  rig.viewport->SetBack(5000);
  holder->SetPosition(nullptr, 0, 0, 0.5f);  // the camera inside, faces nearer than the front plane
  auto picks = PickAt(rig.viewport.Get(), 32, 24);
  ASSERT_EQ(picks->GetSize(), 1u);
  // The far face is at 0.5 + 1.
  EXPECT_NEAR(picks->Get(0).depth, 1.5f, 1e-3) << "the far face, behind the front plane";
}

// The pick and the renderer use one pixel convention: a pixel is hit exactly
// where the rendered picture shows the visual (edges may differ by rounding).
TEST_F(Pick, AgreesWithTheRenderedCoverage) {
  auto box = rmtest::BuilderOf(rmtest::BoxGeometry(3, 2, 2), {1, 1, 1});
  auto holder = rig.Place(box.Get(), 0.37f, -0.21f, 9);
  // Turned and off centre, so its outline crosses the pixels at uneven slopes.
  holder->AddRotation(rm::Combine::Before, 0.3f, 1, 0.2f, 0.8f);
  // Unlit, the white box is drawn in exact white, which is how a covered pixel is recognised
  // below.
  rig.device->SetQuality(rm::kShadeFlat | rm::kLightOff | rm::kFillSolid);
  const QImage& img = rig.Frame();
  int agree = 0, disagree = 0, covered = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool drawn = img.pixel(x, y) == qRgb(255, 255, 255);
      const bool hit = PickAt(rig.viewport.Get(), x, y)->GetSize() > 0;
      (drawn == hit ? agree : disagree)++;
      covered += drawn;
    }
  // Two empty results would agree as well, so enough pixels must be covered.
  EXPECT_GT(covered, 200);
  EXPECT_LE(disagree, 3) << "of " << agree + disagree;
}

}  // namespace
