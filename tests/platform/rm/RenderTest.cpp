// Rendering through EGL, checked by properties of the picture.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/platform/rm/RmTestScene.h"

namespace {

using rmtest::Coverage;
using rmtest::Differs;

// With lighting off a face shows its own colour unshaded, so the tests can compare pixels exactly:
// a box of colour {1, 0, 0} reads as qRgb(255, 0, 0).
constexpr DWORD kUnlit = rm::kShadeGouraud | rm::kLightOff | rm::kFillSolid;

// The three channels are equal, so light on a white face gives a grey whose red value alone tells
// the intensity.
rm::Ptr<rm::Light> MakeLight(rm::LightType type, float v) {
  return rm::MakeObject<rm::Light>(type, rm::Color{v, v, v});
}

class Render : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests may use the rig without
  // checking it again. In a 64 by 48 picture the middle is pixel (32, 24), where most tests look.
  void SetUp() override { ASSERT_TRUE(rig.Make(64, 48)) << "no 3D device"; }
  rmtest::Rig rig;
};

TEST_F(Render, BoxInFrontOfTheCameraIsDrawnInItsColour) {
  auto box = rmtest::BuilderOf(rmtest::BoxGeometry(4, 4, 4), {1, 0, 0});
  auto holder = rig.Place(box.Get(), 0, 0, 10);
  rig.device->SetQuality(kUnlit);
  const QImage& img = rig.Frame();
  EXPECT_EQ(img.pixel(32, 24), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
  // Field 0.5 on the larger side at front 1: the box, 4 wide at 8 in front of
  // its near face, spans a quarter of the width either side of the middle.
  int left = 64, right = -1;
  // Scans the middle row for the first and last pure red pixel. If none is found, left stays 64
  // and right -1, and both checks below fail.
  for (int x = 0; x < 64; ++x)
    if (img.pixel(x, 24) == qRgb(255, 0, 0)) left = std::min(left, x), right = std::max(right, x);
  // The near face is at z = 8, where the view reaches 0.5 * 8 = 4 to each side. The 64 columns
  // then span 8 units, and the 4 wide face covers 32 of them, from 16 to 47. One pixel of slack
  // allows for rounding at the edges.
  EXPECT_NEAR(left, 32 - 16, 1);
  EXPECT_NEAR(right, 32 + 16 - 1, 1);
}

TEST_F(Render, LightsShadeFacesByTheirDirection) {
  // A white box reflects the light unchanged, so the grey measured below is the sum of the light
  // intensities.
  auto box = rmtest::BuilderOf(rmtest::BoxGeometry(4, 4, 4), {1, 1, 1});
  auto holder = rig.Place(box.Get(), 0, 0, 10);
  auto ambient = MakeLight(rm::LightType::Ambient, 0.2f);
  auto sun = MakeLight(rm::LightType::Directional, 0.6f);
  rm::Frame* lf = nullptr;
  rig.engine->CreateFrame(rig.scene.Get(), &lf);
  auto lights = rm::Ptr<rm::Frame>::Adopt(lf);
  lights->AddLight(ambient.Get());
  lights->AddLight(sun.Get());
  rig.device->SetQuality(rm::kShadeGouraud | rm::kLightOn | rm::kFillSolid);
  struct Case {
    const char* name;
    rm::Vector direction;  // the light shines along it
    // The near face has the normal (0, 0, -1). Light along (0, 0, 1) meets it squarely and gives
    // 0.2 + 0.6 = 0.8, or 204. At 60 degrees the sun counts half, for 0.5 or 127. From the side or
    // behind it adds nothing, and the ambient 51 remains.
    int grey;              // of the face towards the camera
  } cases[] = {
      {"from the camera", {0, 0, 1}, int(0.8 * 255)},
      {"from behind", {0, 0, -1}, int(0.2 * 255)},
      {"from the side", {1, 0, 0}, int(0.2 * 255)},
      {"at 60 degrees", {0.8660254f, 0, 0.5f}, int((0.2 + 0.6 * 0.5) * 255)},
  };
  for (const Case& c : cases) {
    // Turning the frame turns the sun hung on it. The ambient light hangs on the same frame but
    // has no direction, so its share stays the same in each case.
    lights->SetOrientation(nullptr, c.direction.x, c.direction.y, c.direction.z, 0, 1, 0);
    const QRgb p = rig.Frame().pixel(32, 24);
    EXPECT_NEAR(qRed(p), c.grey, 3) << c.name;
    EXPECT_EQ(qRed(p), qBlue(p)) << c.name;
  }
  // The lights are still in the scene, so a pure white pixel shows that the quality flag alone
  // switches shading off.
  rig.device->SetQuality(rm::kShadeGouraud | rm::kLightOff | rm::kFillSolid);
  EXPECT_EQ(rig.Frame().pixel(32, 24), qRgb(255, 255, 255)) << "lighting off shows the face colour";
}

TEST_F(Render, GouraudShadesSmoothlyFlatShadesPerFace) {
  auto sphere = rmtest::BuilderOf(rmtest::SphereGeometry(3, 10, 16), {0.2f, 1, 0.4f});
  auto holder = rig.Place(sphere.Get(), 0, 0, 10);
  auto sun = MakeLight(rm::LightType::Directional, 1.0f);
  rm::Frame* lf = nullptr;
  rig.engine->CreateFrame(rig.scene.Get(), &lf);
  auto lights = rm::Ptr<rm::Frame>::Adopt(lf);
  lights->AddLight(sun.Get());
  // The slanting direction lets the shade vary across the visible side of the sphere, which both
  // counts below depend on.
  lights->SetOrientation(nullptr, 1, -1, 1, 0, 1, 0);
  // Draws the scene at the given quality and counts the different colours on the sphere. Pixels
  // within the tolerance of Differs() from black are left out, so background and nearly black
  // shades don't count.
  auto distinct = [&](DWORD quality) {
    rig.device->SetQuality(quality);
    const QImage& img = rig.Frame();
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (Differs(img.pixel(x, y), qRgb(0, 0, 0))) colours.insert(img.pixel(x, y));
    return colours.size();
  };
  const std::size_t gouraud = distinct(rm::kShadeGouraud | rm::kLightOn | rm::kFillSolid);
  const std::size_t flat = distinct(rm::kShadeFlat | rm::kLightOn | rm::kFillSolid);
  // The sphere has 10 * 16 quads of two triangles each, and the camera sees less than half of
  // these 320 triangles, so one shade per triangle stays within 160.
  EXPECT_LE(flat, 10u * 16u) << "at most one shade per face";
  EXPECT_GT(gouraud, 2 * flat);
}

TEST_F(Render, WireframeDrawsEdgesOnly) {
  auto box = rmtest::BuilderOf(rmtest::BoxGeometry(5, 5, 5), {0, 0, 1});
  auto holder = rig.Place(box.Get(), 0, 0, 10);
  // Turned like this, the box shows more than its front face, so edges inside its outline are
  // drawn too.
  holder->AddRotation(rm::Combine::Before, 1, 1, 0, 0.6f);
  rig.device->SetQuality(rm::kShadeGouraud | rm::kLightOff | rm::kFillSolid);
  // The share is kept as a number because the next Frame() call draws into the same surface.
  const double solid = Coverage(rig.Frame(), qRgb(0, 0, 0));
  rig.device->SetQuality(rm::kShadeFlat | rm::kLightOff | rm::kFillWireframe);
  const QImage& wire = rig.Frame();
  const double lines = Coverage(wire, qRgb(0, 0, 0));
  // The lower bounds make sure that both pictures hold something. Without them an empty wireframe
  // would pass the comparison with the solid box.
  EXPECT_GT(solid, 0.2);
  EXPECT_GT(lines, 0.02);
  EXPECT_LT(lines, solid * 0.6);
  EXPECT_EQ(wire.pixel(32, 24), qRgb(0, 0, 0)) << "the middle of a face stays empty";
}

TEST_F(Render, BackgroundPictureIsStretchedOverTheViewport) {
  // Each of the four pixels has its own colour, so a picture that is mirrored, turned or not
  // stretched to the edges puts a wrong colour in at least one corner.
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.setPixel(0, 0, qRgb(255, 0, 0));
  picture.setPixel(1, 0, qRgb(0, 255, 0));
  picture.setPixel(0, 1, qRgb(0, 0, 255));
  picture.setPixel(1, 1, qRgb(255, 255, 255));
  auto texture = rm::MakeObject<rm::Texture>(picture);
  rig.scene->SetSceneBackgroundImage(texture.Get());
  const QImage& img = rig.Frame();
  EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(63, 0), qRgb(0, 255, 0));
  EXPECT_EQ(img.pixel(0, 47), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(63, 47), qRgb(255, 255, 255));
  rig.scene->SetSceneBackgroundImage(nullptr);
  rig.scene->SetSceneBackgroundRGB(0, 0.5f, 1);
  // With the picture gone the plain colour shows again. Its green of 0.5 is 127.5 of 255 and is
  // expected rounded up to 128.
  EXPECT_EQ(rig.Frame().pixel(10, 10), qRgb(0, 128, 255));
}

TEST_F(Render, APictureLoadedOnAnotherThreadIsDrawnByThisOne) {
  rm::Ptr<rm::Texture> picture;
  std::thread loader([&] {
    rm::Texture* t = nullptr;
    // On failure the pointer stays empty and the assertion after the join reports it, which keeps
    // the fatal check on the test's own thread.
    if (Succeeded(rig.engine->LoadTextureFromResource("image04", "BITMAP", &t)))
      picture = rm::Ptr<rm::Texture>::Adopt(t);
  });
  // The loader writes to a local of this test by reference, so it has to finish before the pointer
  // is read.
  loader.join();
  ASSERT_TRUE(picture);
  rig.scene->SetSceneBackgroundImage(picture.Get());
  const QImage& img = rig.Frame();
  EXPECT_GT(Coverage(img, qRgb(0, 0, 0)), 0.5) << "the picture fills the view";
  // Replacing the picture on the scene frees the old one's GL objects later.
  picture.Reset();
  rig.scene->SetSceneBackgroundImage(nullptr);
  // With no picture set the view is expected to go back to black, so hardly a pixel may differ
  // from it.
  EXPECT_LT(Coverage(rig.Frame(), qRgb(0, 0, 0)), 0.01);
}

TEST_F(Render, RenderFlagsOfTheBlinksOffPhaseHideABuilder) {
  auto box = rmtest::BuilderOf(rmtest::BoxGeometry(4, 4, 4), {1, 1, 0});
  auto holder = rig.Place(box.Get(), 0, 0, 10);
  rig.device->SetQuality(kUnlit);
  struct Case {
    DWORD flags;
    bool drawn;
  } cases[] = {{rm::kRenderModeDefault, true},
               {rm::kRenderModeSortedTransparency, false},
               {rm::kRenderModeBlendedTransparency, true},
               {0, true}};
  // The same box goes through the cases in turn, so the third also checks that a hidden box comes
  // back once its flags change.
  for (const Case& c : cases) {
    box->Enable(c.flags);
    EXPECT_EQ(rig.Frame().pixel(32, 24) == qRgb(255, 255, 0), c.drawn) << c.flags;
  }
}

TEST_F(Render, FacesKeepTheirOwnColours) {
  auto box = rmtest::BuilderOf(rmtest::BoxGeometry(6, 6, 6), {1, 1, 1});
  auto holder = rig.Place(box.Get(), 0, 0, 10);
  rig.device->SetQuality(kUnlit);
  // Six sides of two triangles each make 12 faces, numbered 0 to 11, so index 12 further down is
  // the first one refused.
  ASSERT_EQ(box->GetFaceCount(), 12u);
  rm::Face* f = nullptr;
  ASSERT_TRUE(Succeeded(box->GetFace(0, &f)));  // half of the face towards the camera
  rm::Ptr<rm::Face>::Adopt(f)->SetColorRGB(1, 0, 0);
  // Faces 0 and 1 are the two halves of the side at -z, which BoxGeometry adds first. One is
  // coloured through its face object and the other through the builder by index, so both ways are
  // covered.
  box->SetFaceColor(1, {0, 0, 1});
  std::set<QRgb> colours;
  const QImage& img = rig.Frame();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) colours.insert(img.pixel(x, y));
  EXPECT_TRUE(colours.count(qRgb(255, 0, 0)));
  EXPECT_TRUE(colours.count(qRgb(0, 0, 255)));
  EXPECT_EQ(box->GetFace(12, &f), rm::kBadValue);
  box->SetColorRGB(0, 1, 0);
  // This pixel lies on the near side, in a half that had its own colour before, so green here
  // shows that the builder's colour replaces those of single faces.
  EXPECT_EQ(rig.Frame().pixel(20, 24), qRgb(0, 255, 0)) << "a colour for the whole builder";
}

TEST_F(Render, NearerFacesHideFartherOnesWhateverTheOrder) {
  auto nearBox = rmtest::BuilderOf(rmtest::BoxGeometry(2, 2, 2), {1, 0, 0});
  auto farBox = rmtest::BuilderOf(rmtest::BoxGeometry(8, 8, 2), {0, 1, 0});
  rig.device->SetQuality(kUnlit);
  // The second round adds the boxes in reverse, so a picture that depended on drawing order would
  // fail in one of the two.
  for (int order = 0; order < 2; ++order) {
    rm::Ptr<rm::Frame> a, b;
    if (order == 0) {
      a = rig.Place(nearBox.Get(), 0, 0, 10);
      b = rig.Place(farBox.Get(), 0, 0, 14);
    } else {
      b = rig.Place(farBox.Get(), 0, 0, 14);
      a = rig.Place(nearBox.Get(), 0, 0, 10);
    }
    const QImage& img = rig.Frame();
    EXPECT_EQ(img.pixel(32, 24), qRgb(255, 0, 0)) << order;
    // The far box's face is at 13, where its half width of 4 covers about 20 pixels. The near
    // box's face is at 9, where its half width of 1 covers about 7. Twelve pixels left of the
    // middle there is only the far box.
    EXPECT_EQ(img.pixel(32 - 12, 24), qRgb(0, 255, 0)) << order;
    // Both frames leave the scene, or the next round would draw the boxes of this one as well.
    rig.scene->DeleteChild(a.Get());
    rig.scene->DeleteChild(b.Get());
  }
}

TEST(RenderTargets, EveryRowOfATallOddFrameIsDrawn) {
  // The frame is drawn in stripes: no row may go missing at their seams.
  for (int height : {1, 7, 61, 301}) {
    rmtest::Rig rig;
    ASSERT_TRUE(rig.Make(40, height));
    rig.scene->SetSceneBackgroundRGB(1, 0, 0);
    // The box is far larger than the view, so it should cover each row of the picture.
    auto box = rmtest::BuilderOf(rmtest::BoxGeometry(1000, 1000, 1), {0, 0, 1});
    auto holder = rig.Place(box.Get(), 0, 0, 10);
    rig.device->SetQuality(kUnlit);
    const QImage& img = rig.Frame();
    // ASSERT stops at the first bad row, so a broken tall frame doesn't report hundreds of them.
    for (int y = 0; y < height; ++y) ASSERT_EQ(img.pixel(20, y), qRgb(0, 0, 255)) << "row " << y << " of " << height;
    rig.scene->DeleteChild(holder.Get());
    // Without the box the same check covers the rows filled by clearing alone.
    const QImage& empty = rig.Frame();
    for (int y = 0; y < height; ++y) ASSERT_EQ(empty.pixel(5, y), qRgb(255, 0, 0)) << "row " << y;
  }
}

TEST(RenderTargets, AViewportDrawsOnlyItsOwnRectangle) {
  rmtest::Rig rig;
  ASSERT_TRUE(rig.Make(60, 40));
  rig.scene->SetSceneBackgroundRGB(0, 1, 0);
  rm::Viewport* v = nullptr;
  ASSERT_TRUE(Succeeded(rig.engine->CreateViewport(rig.device.Get(), rig.camera.Get(), 30, 10, 30, 30, &v)));
  auto right = rm::Ptr<rm::Viewport>::Adopt(v);
  // Clearing uses the background set at that moment, so the colour changes between the two calls.
  // The whole device goes first, or it would wipe the red part.
  rig.viewport->Clear(rm::kClearAll);  // the whole device: green
  rig.scene->SetSceneBackgroundRGB(1, 0, 0);
  right->Clear(rm::kClearAll);  // its part: red
  auto box = rmtest::BuilderOf(rmtest::BoxGeometry(2, 2, 2), {0, 0, 1});
  auto holder = rig.Place(box.Get(), 0, 0, 10);
  rig.device->SetQuality(kUnlit);
  // Rig::Frame() isn't used here because it would clear and render through the viewport that
  // covers the whole device.
  right->Render(rig.scene.Get());
  rig.device->Update();
  const QImage& img = rig.back->Image();
  EXPECT_EQ(img.pixel(5, 5), qRgb(0, 255, 0));
  // This pixel is in the columns of the small viewport but above its top row, 10.
  EXPECT_EQ(img.pixel(35, 5), qRgb(0, 255, 0));
  EXPECT_EQ(img.pixel(31, 11), qRgb(255, 0, 0));
  // The viewport starts at (30, 10) and is 30 wide and high, so its middle is (30 + 15, 10 + 15).
  EXPECT_EQ(img.pixel(45, 25), qRgb(0, 0, 255)) << "the box in the middle of the small viewport";
  EXPECT_EQ(img.pixel(15, 25), qRgb(0, 255, 0)) << "not in the middle of the device";
  // From x = 40 a width of 30 would end at 70 on a device 60 wide, which is refused and not cut to
  // fit.
  EXPECT_EQ(rig.engine->CreateViewport(rig.device.Get(), rig.camera.Get(), 40, 0, 30, 10, &v), rm::kBadValue);
}

TEST(RenderTargets, GeometryAndObjectsComeAndGoBetweenFrames) {
  rmtest::Rig rig;
  ASSERT_TRUE(rig.Make(32, 32));
  rig.device->SetQuality(kUnlit);
  // The green channel is round / 2, so 0, 0.5 and 1 read as 0, 128 and 255. A box left over from
  // an earlier round would show the wrong green.
  const int green[3] = {0, 128, 255};
  for (int round = 0; round < 3; ++round) {
    auto box = rmtest::BuilderOf(rmtest::BoxGeometry(4, 4, 4), {1, float(round) / 2, 0});
    auto holder = rig.Place(box.Get(), 0, 0, 10);
    EXPECT_EQ(rig.Frame().pixel(16, 16), qRgb(255, green[round], 0)) << round;
    // More faces in the same builder show at once.
    auto extra = rm::MakeObject<rm::Mesh>(rmtest::BoxGeometry(20, 1, 1));
    extra->SetColorRGB(1, float(round) / 2, 0);
    box->AddMesh(extra.Get());
    // The first box covers only columns 8 to 24 or so. Column 2 can be lit only by the 20 wide
    // mesh added after the builder was already drawn once.
    EXPECT_TRUE(Differs(rig.Frame().pixel(2, 16), qRgb(0, 0, 0))) << round;
    rig.scene->DeleteChild(holder.Get());
  }
  EXPECT_EQ(rig.Frame().pixel(16, 16), qRgb(0, 0, 0));
}

}  // namespace
