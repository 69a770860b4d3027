// Drawing only what changed since the last frame gives the same pixels as
// drawing everything: one scene is shown through two devices, one drawing
// what changed and one drawing everything, and their pictures are compared
// byte for byte after every change.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>
#include <functional>
#include <random>

#include "platform/gdi/Gdi.h"
#include "tests/platform/rm/RmTestScene.h"

namespace {

// A device with its own back buffer and viewport on the rig's camera.
struct Screen {
  // Declared so that destruction, which runs backwards, lets go of the viewport first, then the
  // device, then the surfaces they were made on. Assigning a fresh Screen drops the whole set.
  rm::Ptr<rm::Surface> back, zbuffer;
  rm::Ptr<rm::Device> device;
  rm::Ptr<rm::Viewport> viewport;

  // Builds the parts in the order they depend on each other: picture, depth buffer, device,
  // viewport. It returns false at the first failure, leaving whatever was made before in place, so
  // a Screen is usable only after true.
  bool Make(rmtest::Rig& rig, int width, int height, bool partial) {
    rm::SurfaceDesc desc;
    desc.flags = rm::kDescCaps | rm::kDescWidth | rm::kDescHeight;
    desc.width = width;
    desc.height = height;
    desc.caps = rm::kCapsOffscreenPlain | rm::kCaps3DDevice | rm::kCapsSystemMemory;
    rm::Surface* s = nullptr;
    if (Failed(rig.directDraw->CreateSurface(&desc, &s))) return false;
    back = rm::Ptr<rm::Surface>::Adopt(s);
    // The description is reused, so the width and height set above carry over and the depth buffer
    // has the size of the picture. The flag is added to the earlier ones; caps is replaced.
    desc.flags |= rm::kDescZBufferBitDepth;
    desc.caps = rm::kCapsZBuffer | rm::kCapsSystemMemory;
    desc.zBufferBitDepth = 16;
    if (Failed(rig.directDraw->CreateSurface(&desc, &s))) return false;
    zbuffer = rm::Ptr<rm::Surface>::Adopt(s);
    // Has to come before the device is made: CreateDeviceFromSurface is given the back surface
    // alone, so the depth buffer can reach it only as an attachment.
    back->AddAttachedSurface(zbuffer.Get());
    rm::Device* d = nullptr;
    if (Failed(rig.engine->CreateDeviceFromSurface(nullptr, rig.directDraw.Get(), back.Get(), 0, &d))) return false;
    device = rm::Ptr<rm::Device>::Adopt(d);
    // The one setting in which the two screens differ. Any difference between their pictures
    // therefore comes from partial drawing.
    device->SetPartialRedraw(partial);
    device->SetQuality(rm::kRenderGouraud);
    rm::Viewport* v = nullptr;
    // Both screens look through the rig's camera, so moving it changes both views. Size and field
    // of view belong to the viewport and have to be set alike on each.
    if (Failed(rig.engine->CreateViewport(device.Get(), rig.camera.Get(), 0, 0, width, height, &v))) return false;
    viewport = rm::Ptr<rm::Viewport>::Adopt(v);
    // Far behind the scene, whose deepest visual stands at 40, so the back plane cuts nothing off.
    viewport->SetBack(5000);
    return true;
  }

  // Runs one whole frame: force, clear, render, update. The result is a reference to the live back
  // buffer, not a copy, so the next frame of the same screen changes what the caller sees.
  const QImage& Frame(rm::Frame* scene) {
    // The whole viewport is forced every time, and still the partial device is expected to report
    // no redrawn pixels when the scene stayed the same.
    viewport->ForceUpdate(0, 0, viewport->GetWidth(), viewport->GetHeight());
    viewport->Clear(rm::kClearAll);
    viewport->Render(scene);
    device->Update();
    return back->Image();
  }
};

// Nothing is a result of its own rather than a small Partial: it is how an unchanged scene is told
// from one that was redrawn without need.
enum class Drawn { Full, Partial, Nothing };

// Gives words for the comparisons, so a failed expectation prints "full" and "partial" instead of
// enum numbers.
const char* Name(Drawn d) { return d == Drawn::Full ? "full" : d == Drawn::Partial ? "partial" : "nothing"; }

// The full flag is asked first, because the pixel count only tells Partial from Nothing once a
// full update is ruled out.
Drawn HowDrawn(const rm::Device& device) {
  if (device.LastUpdateFull()) return Drawn::Full;
  return device.LastRedrawnPixels() ? Drawn::Partial : Drawn::Nothing;
}

// How many pixels differ; the images must be alike to the byte.
int DifferentPixels(const QImage& a, const QImage& b) {
  // -1 can't be mistaken for a match, as callers expect 0. The check also guards the loops below,
  // which read b with the width and height of a.
  if (a.size() != b.size() || a.format() != b.format()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    // Reads four bytes per pixel, so it fits 32-bit formats only. The whole value is compared, the
    // top byte included.
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += p[x] != q[x];
  }
  return n;
}

// A background picture that changes from pixel to pixel, so a piece put back at the wrong place
// shows up in the comparison. Pixel (1, 0) is (43, 60, 1) and (1, 1) is (43, 65, 0).
QImage Stripes(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  // The remainders apply to 3 * x and 5 * y before the offsets are added: red runs from 40 to 157,
  // green from 60 to 145 and blue stays below 128, so no channel overflows a byte.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) img.setPixel(x, y, qRgb(40 + 3 * x % 120, 60 + 5 * y % 90, (x ^ y) & 0x7f));
  return img;
}

// One scene and two screens showing it. A test changes the scene, then calls Compare, which draws
// both and checks them against each other; since the scene is shared, a change to it needs making
// once.
class PartialRedraw : public ::testing::Test {
 protected:
  static constexpr int kWidth = 120, kHeight = 90;

  void SetUp() override {
    // The rig's own 8 by 8 view isn't compared. The tests use its engine, surfaces factory, camera
    // and scene.
    ASSERT_TRUE(rig.Make(8, 8)) << "no 3D device";
    MakeScreens(kWidth, kHeight);
    ambient = rm::MakeObject<rm::Light>(rm::LightType::Ambient, rm::Color{0.3f, 0.3f, 0.3f});
    sun = rm::MakeObject<rm::Light>(rm::LightType::Directional, rm::Color{0.7f, 0.7f, 0.7f});
    // A frame without a visual that carries both lights. Turning it turns the directional light,
    // which one of the steps does by mirroring the x of the first vector.
    lights = rig.Place(nullptr, 0, 0, 0);
    lights->AddLight(ambient.Get());
    lights->AddLight(sun.Get());
    lights->SetOrientation(nullptr, 1, -1, 1, 0, 1, 0);
    shiny = rm::MakeObject<rm::Material>(5.0f);
    shiny->SetSpecular(0.4f, 0.4f, 0.4f);

    // Stands behind all the other visuals, so something that moves away in front of it uncovers a
    // lit surface and not just the background.
    wall = rmtest::BuilderOf(rmtest::BoxGeometry(16, 10, 1), {0.2f, 0.4f, 0.9f});
    wallFrame = rig.Place(wall.Get(), 0, 0, 40);
    // A grid of glyph-like solids that stay where they are.
    for (int i = 0; i < 12; ++i) {
      // Two rows of six: i = 0 lands at x -10.5 and y 5, i = 5 at x 4.5, and i = 6 starts the
      // lower row at x -10.5 and y -6. Red grows from 0.3 to 0.85, so no two share a colour.
      grid.push_back(rmtest::BuilderOf(rmtest::SphereGeometry(1, 8, 12), {0.3f + 0.05f * i, 0.6f, 0.5f}));
      gridFrames.push_back(rig.Place(grid.back().Get(), -10.5f + 3.0f * (i % 6), i < 6 ? 5.0f : -6.0f, 30));
    }
    ball = rmtest::BuilderOf(rmtest::SphereGeometry(1.5f, 8, 12), {1, 0.8f, 0.2f});
    ball->SetMaterial(shiny.Get());
    ballFrame = rig.Place(ball.Get(), -4, 2, 20);
    box = rmtest::BuilderOf(rmtest::BoxGeometry(2, 2, 2), {0.9f, 0.2f, 0.2f});
    boxFrame = rig.Place(box.Get(), 4, -2, 18);
    boxFrame->AddRotation(rm::Combine::Before, 1, 1, 0, 0.5f);
    // Two squares at exactly the same depth: where they overlap, the one
    // drawn last shows.
    twinA = rmtest::BuilderOf(rmtest::SquareGeometry(1.5f), {0.1f, 0.9f, 0.3f});
    // Placed after twinA, so it comes later in the scene. The centres start 2 apart; the steps
    // bring them to 0.5 apart, which makes the tie matter in a partial redraw too.
    twinB = rmtest::BuilderOf(rmtest::SquareGeometry(1.5f), {0.9f, 0.1f, 0.9f});
    twinAFrame = rig.Place(twinA.Get(), -1, -4, 25);
    twinBFrame = rig.Place(twinB.Get(), 1, -4, 25);
  }

  // Also called by the resize test on emptied screens. Both get the same size, without which
  // DifferentPixels would return -1.
  void MakeScreens(int width, int height) {
    ASSERT_TRUE(partial.Make(rig, width, height, true));
    ASSERT_TRUE(full.Make(rig, width, height, false));
  }

  // Renders both; the pictures must be the same. Returns how the partial one drew.
  Drawn Compare(const std::string& what) {
    // Drawing moves each device on to a new last frame, so what a later call reports is measured
    // from this one. Both references stay good here because the screens have separate buffers.
    const QImage& a = partial.Frame(rig.scene.Get());
    const QImage& b = full.Frame(rig.scene.Get());
    EXPECT_EQ(DifferentPixels(a, b), 0) << what;
    // Keeps the reference honest: if this device also skipped work, equal pictures would prove
    // nothing.
    EXPECT_TRUE(full.device->LastUpdateFull()) << what;
    return HowDrawn(*partial.device);
  }

  // Declared first and so destroyed last, after the screens and scene objects that were made with
  // it.
  rmtest::Rig rig;
  Screen partial, full;
  rm::Ptr<rm::Light> ambient, sun;
  rm::Ptr<rm::Frame> lights;
  rm::Ptr<rm::Material> shiny;
  rm::Ptr<rm::MeshBuilder> wall, ball, box, twinA, twinB;
  rm::Ptr<rm::Frame> wallFrame, ballFrame, boxFrame, twinAFrame, twinBFrame;
  std::vector<rm::Ptr<rm::MeshBuilder>> grid;
  std::vector<rm::Ptr<rm::Frame>> gridFrames;
};

// The steps build on each other: each starts from the scene the one before left, so moving or
// dropping one can alter what later ones expect. Near the end the box, 2 deep and centred at 0.5,
// reaches behind the camera; that frame and the one bringing it back are full, and only the small
// move after them is partial.
TEST_F(PartialRedraw, EveryKindOfChangeGivesThePixelsOfAFullRedraw) {
  rm::Ptr<rm::MeshBuilder> extra;
  rm::Ptr<rm::Frame> extraFrame;
  const auto picture = rm::MakeObject<rm::Texture>(Stripes(37, 23));
  struct Step {
    const char* what;
    std::function<void()> change;
    Drawn expected;
  } steps[] = {
      {"the first frame", [] {}, Drawn::Full},
      {"nothing changed", [] {}, Drawn::Nothing},
      {"a frame moved", [&] { ballFrame->SetPosition(nullptr, -3, 2, 20); }, Drawn::Partial},
      {"a frame moved in front of another", [&] { ballFrame->SetPosition(nullptr, 3, -1.5f, 15); }, Drawn::Partial},
      {"a frame moved away from it again", [&] { ballFrame->SetPosition(nullptr, -6, 3, 20); }, Drawn::Partial},
      {"a tied square moved over its twin", [&] { twinAFrame->SetPosition(nullptr, 0.5f, -4, 25); }, Drawn::Partial},
      {"the later twin moved under the earlier", [&] { twinBFrame->SetPosition(nullptr, 0, -4.5f, 25); },
       Drawn::Partial},
      {"a frame turned by its rotation",
       [&] {
         // This sets a turn per time unit and doesn't yet move anything; Move carries it out. 0.01
         // times 16 turns the box by 0.16.
         boxFrame->SetRotation(nullptr, 0, 1, 0, 0.01f);
         rig.scene->Move(16);
       },
       Drawn::Partial},
      {"a visual added",
       [&] {
         // Kept in variables outside the table, as later steps take this builder and then its
         // frame away again.
         extra = rmtest::BuilderOf(rmtest::BoxGeometry(1, 1, 1), {1, 1, 1});
         extraFrame = rig.Place(extra.Get(), 2, 2, 12);
       },
       Drawn::Partial},
      {"a second visual on the same frame",
       [&] {
         // The sphere is a temporary, so after this statement the frame's list is what keeps it.
         // It stays visible when the next step removes the box beside it.
         extraFrame->AddVisual(rmtest::BuilderOf(rmtest::SphereGeometry(0.8f, 6, 8), {0, 1, 1}).Get());
       },
       Drawn::Partial},
      {"a visual removed from its frame", [&] { extraFrame->DeleteVisual(extra.Get()); }, Drawn::Partial},
      {"a frame taken out of the scene", [&] { rig.scene->DeleteChild(extraFrame.Get()); }, Drawn::Partial},
      {"the blink hides a builder", [&] { ball->Enable(rm::kRenderModeSortedTransparency); }, Drawn::Partial},
      {"nothing changed while hidden", [] {}, Drawn::Nothing},
      {"the blink shows it again", [&] { ball->Enable(rm::kRenderModeDefault); }, Drawn::Partial},
      {"a builder's colour", [&] { box->SetColorRGB(0.2f, 0.9f, 0.2f); }, Drawn::Partial},
      {"a face's colour",
       [&] {
         box->SetFaceColor(3, {1, 1, 0});
       },
       Drawn::Partial},
      {"a material's highlight", [&] { shiny->SetSpecular(0.9f, 0.1f, 0.1f); }, Drawn::Partial},
      {"faces added to a builder",
       [&] { box->AddMesh(rm::MakeObject<rm::Mesh>(rmtest::BoxGeometry(3, 0.5f, 0.5f)).Get()); }, Drawn::Partial},
      {"a light's colour", [&] { sun->SetColorRGB(0.9f, 0.6f, 0.3f); }, Drawn::Full},
      {"the lights' frame turned", [&] { lights->SetOrientation(nullptr, -1, -1, 1, 0, 1, 0); }, Drawn::Full},
      {"a light added",
       [&] {
         // Like the other light steps this expects a full redraw, since a light can alter the
         // shading of any lit visual.
         lights->AddLight(rm::MakeObject<rm::Light>(rm::LightType::Ambient, rm::Color{0.1f, 0, 0}).Get());
       },
       Drawn::Full},
      {"a background colour", [&] { rig.scene->SetSceneBackgroundRGB(0.3f, 0.1f, 0.1f); }, Drawn::Full},
      {"a background picture", [&] { rig.scene->SetSceneBackgroundImage(picture.Get()); }, Drawn::Full},
      {"a frame moved over the picture", [&] { ballFrame->SetPosition(nullptr, -7, 4, 20); }, Drawn::Partial},
      {"the camera moved", [&] { rig.camera->SetPosition(nullptr, 0.5f, 0, 0); }, Drawn::Full},
      {"the field of view", [&] { partial.viewport->SetField(0.6f), full.viewport->SetField(0.6f); }, Drawn::Full},
      {"the quality",
       [&] {
         // Quality is held by the device, so unlike a change to the scene it has to be made on
         // both. Setting one alone would make the pictures differ for good.
         partial.device->SetQuality(rm::kShadeFlat | rm::kLightOn | rm::kFillSolid);
         full.device->SetQuality(rm::kShadeFlat | rm::kLightOn | rm::kFillSolid);
       },
       Drawn::Full},
      {"a frame moved, flat shaded", [&] { ballFrame->SetPosition(nullptr, -5, 3, 20); }, Drawn::Partial},
      {"two frames changed their order",
       [&] {
         // The ball returns to the same place but at the end of the order. Order decides ties in
         // depth, so this counts as a full change though nothing moved.
         rig.scene->DeleteChild(ballFrame.Get());
         rig.scene->AddChild(ballFrame.Get());
       },
       Drawn::Full},
      {"a frame reaching behind the camera", [&] { boxFrame->SetPosition(nullptr, 0, 0, 0.5f); }, Drawn::Full},
      {"the frame back in front", [&] { boxFrame->SetPosition(nullptr, 4, -2, 18); }, Drawn::Full},
      {"a small move after it", [&] { boxFrame->SetPosition(nullptr, 4.5f, -2, 18); }, Drawn::Partial},
  };
  for (const Step& s : steps) {
    // The change comes before the frame that must show it. Expectations don't stop the loop, so
    // later steps still run from the right state after a failure.
    s.change();
    EXPECT_EQ(Name(Compare(s.what)), std::string(Name(s.expected))) << s.what;
  }
}

TEST_F(PartialRedraw, DrawingOnTheBackBufferIsUndoneByTheNextFrame) {
  Compare("the first frame");
  // This frame changes nothing, so the device enters the drawing below with an unchanged scene
  // behind it.
  Compare("a second frame");
  for (Screen* s : {&partial, &full}) {
    // Paints straight into the buffer, past the device. The painter ends with the loop body,
    // before the next frame is drawn.
    QPainter p(&s->back->Image());
    p.fillRect(10, 10, 50, 20, Qt::white);
  }
  // The full device clears its white rectangle by redrawing, so equal pictures mean the partial
  // one removed its own as well. It still reports nothing, because the scene itself is unchanged.
  EXPECT_EQ(Name(Compare("after drawing on the picture")), std::string("nothing"));
  // Text through a GDI context, as the overlays draw it.
  LOGFONT lf{};
  lf.lfHeight = -40;
  CFont font;
  font.CreateFontIndirect(&lf);
  for (Screen* s : {&partial, &full}) {
    HDC hdc = nullptr;
    ASSERT_TRUE(Succeeded(s->back->GetDC(&hdc)));
    CDC dc;
    dc.Attach(hdc);
    dc.SetTextColor(RGB(255, 255, 255));
    // Without a filled background only the strokes of the letters alter the buffer, which leaves
    // an irregular mark to undo.
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(&font);
    RECT r{0, 0, kWidth, kHeight};
    dc.DrawText(std::string("88.8 fps"), &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    // The old font goes back and the handle is detached before ReleaseDC, so neither the font nor
    // the CDC still has hold of the context when it is given up.
    dc.SelectObject(old);
    dc.Detach();
    s->back->ReleaseDC(hdc);
  }
  // Now one frame has to do both: remove the text and redraw the moved ball.
  ballFrame->SetPosition(nullptr, -3, 1, 20);
  EXPECT_EQ(Name(Compare("after GDI drawing and a move")), std::string("partial"));
}

TEST_F(PartialRedraw, AResizedDeviceStartsWithAFullFrame) {
  Compare("before");
  // Drops the old surfaces, devices and viewports while the scene stays, so the new devices have
  // no last frame to build on.
  partial = Screen{};
  full = Screen{};
  // 153 by 73: wider but lower than before, so a size kept from the old screens would be wrong in
  // both directions.
  MakeScreens(kWidth + 33, kHeight - 17);
  EXPECT_EQ(Name(Compare("the first frame after the resize")), std::string("full"));
  ballFrame->SetPosition(nullptr, -3, 1, 20);
  EXPECT_EQ(Name(Compare("a move after the resize")), std::string("partial"));
}

TEST_F(PartialRedraw, ARandomRunOfMovesAndBlinksStaysExact) {
  Compare("the first frame");
  // A fixed seed makes the run repeat, so the step number in a failure message can be found again.
  std::mt19937 random(20011224);
  std::uniform_real_distribution<float> step(-0.7f, 0.7f);
  // The two arrays run in parallel: one index names a frame here and the builder it shows below.
  rm::Frame* frames[] = {ballFrame.Get(), boxFrame.Get(), twinAFrame.Get(), twinBFrame.Get()};
  rm::MeshBuilder* builders[] = {ball.Get(), box.Get(), twinA.Get(), twinB.Get()};
  int partialFrames = 0;
  for (int i = 0; i < 60; ++i) {
    const auto pick = random() % 4;
    switch (random() % 3) {
      case 0: {
        rm::Vector p;
        frames[pick]->GetPosition(nullptr, &p);
        // Moves from where the frame now stands, so the steps add up to a wandering path, at most
        // 0.7 per axis at a time.
        frames[pick]->SetPosition(nullptr, p.x + step(random), p.y + step(random), p.z + step(random));
        break;
      }
      case 1:
        builders[pick]->Enable(builders[pick]->GetEnable() == rm::kRenderModeDefault ? rm::kRenderModeSortedTransparency
                                                                                     : rm::kRenderModeDefault);
        break;
      default:
        // Turns the frame at once; no Move is needed, unlike the rotation set in the table of
        // steps.
        frames[pick]->AddRotation(rm::Combine::Before, 0, 0, 1, step(random));
        break;
    }
    partialFrames += Compare("step " + std::to_string(i)) == Drawn::Partial;
    // Stops at the first mismatch, since the following steps would mostly repeat it.
    if (HasFailure()) break;
  }
  // Drawing everything each time would also give exact pictures, so this makes sure partial
  // drawing was really used. The bound is low because steps on a hidden builder may redraw
  // nothing.
  EXPECT_GT(partialFrames, 15) << "small changes are drawn in part";
}

TEST_F(PartialRedraw, APickFindsWhatTheFrameShows) {
  // Unlit, every visual shows its own colour: a pick at a pixel whose
  // neighbours share its colour finds the visual of that colour.
  partial.device->SetQuality(rm::kShadeGouraud | rm::kLightOff | rm::kFillSolid);
  full.device->SetQuality(rm::kShadeGouraud | rm::kLightOff | rm::kFillSolid);
  // Black stands for no hit: it is the colour expected below when the pick comes back empty.
  rig.scene->SetSceneBackgroundRGB(0, 0, 0);
  Compare("the first frame");
  for (float x : {-2.0f, 0.0f, 2.5f}) {
    ballFrame->SetPosition(nullptr, x, -3, 24);
    // At x = -2 this puts the square at -1, exactly on its twin, so the whole area is tied and the
    // pick must name the one drawn last. The ball, in front at 24, covers part of both.
    twinBFrame->SetPosition(nullptr, x / 2, -4, 25);
    Compare("the ball at " + std::to_string(x));
    const QImage& img = partial.back->Image();
    int checked = 0;
    // Tests every second pixel and keeps one pixel away from the border, so the 3 by 3 block
    // around it lies inside the picture.
    for (int y = 1; y + 1 < kHeight; y += 2)
      for (int px = 1; px + 1 < kWidth; px += 2) {
        const QRgb c = img.pixel(px, y);
        bool uniform = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) uniform = uniform && img.pixel(px + dx, y + dy) == c;
        // Skips outlines, where the pick and the renderer may round to different sides.
        if (!uniform) continue;
        rm::PickedArray* picked = nullptr;
        // A pick that hits nothing also succeeds and gives an empty array, which the size check
        // below relies on.
        ASSERT_TRUE(Succeeded(partial.viewport->Pick(px, y, &picked)));
        auto picks = rm::Ptr<rm::PickedArray>::Adopt(picked);
        QRgb expected = qRgb(0, 0, 0);
        if (picks->GetSize()) {
          // The cast holds because this scene contains no visuals but mesh builders. Entry 0 is
          // the nearest hit.
          auto* builder = static_cast<rm::MeshBuilder*>(picks->Get(0).visual.Get());
          const rm::Color fc = builder->GetFaceColor(picks->Get(0).face);
          // The ball's colour (1, 0.8, 0.2) becomes (255, 204, 51). The limit of 3 below leaves
          // room for one step in each channel.
          expected = qRgb(int(std::lround(fc.r * 255)), int(std::lround(fc.g * 255)), int(std::lround(fc.b * 255)));
        }
        // Colours are rounded on the way: the nearest byte either side.
        ASSERT_LE(std::abs(qRed(c) - qRed(expected)) + std::abs(qGreen(c) - qGreen(expected)) +
                      std::abs(qBlue(c) - qBlue(expected)),
                  3)
            << "at " << px << ", " << y;
        ++checked;
      }
    // Guards against a test that skipped nearly everything: of 59 by 44 sampled pixels, 2596, more
    // than 1350 must have been compared.
    EXPECT_GT(checked, kWidth * kHeight / 8);
  }
}

}  // namespace
