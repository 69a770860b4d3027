#include <gtest/gtest.h>

#include "tests/platform/rm/RmTestScene.h"

namespace {

TEST(Render, BoxInFrontOfTheCameraIsDrawnInItsColour) {
  rmtest::Rig rig;
  ASSERT_TRUE(rig.Make(64, 48));
  rm::Frame* f = nullptr;
  rig.engine->CreateFrame(rig.scene.Get(), &f);
  auto holder = rm::Ptr<rm::Frame>::Adopt(f);
  holder->SetPosition(nullptr, 0, 0, 10);
  auto box = rmtest::BuilderOf(rmtest::BoxGeometry(4, 4, 4), {1, 0, 0});
  holder->AddVisual(box.Get());
  rig.device->SetQuality(rm::kShadeGouraud | rm::kLightOff | rm::kFillSolid);
  const QImage& img = rig.Frame();
  EXPECT_EQ(img.pixel(32, 24), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
}

}  // namespace
