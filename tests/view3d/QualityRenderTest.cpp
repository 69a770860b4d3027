// Each render quality of the 3D settings, drawn small through EGL: shading
// and fill modes checked by coverage and colour.
#include <gtest/gtest.h>

#include <set>

#include "tests/view3d/ViewTestScene.h"

namespace {

// Measurements of one rendered picture, so that qualities can be compared without reference
// images.
struct Look {
  double coverage = 0;  // share of pixels not in the background colour
  std::size_t shades = 0;
  // Starts true and is narrowed pixel by pixel, so an empty picture would keep it true; the
  // brightness check is what catches that case.
  bool reddish = true;  // every covered pixel has more red than green and blue
  int brightest = 0;
};

// Builds a new scene for each quality with the same glyph, pose and colour, so differences between
// two results come from the quality alone.
Look Render(D3DRMRENDERQUALITY quality) {
  viewtest::Scene scene;
  EXPECT_TRUE(scene.Make(160, 120, quality));
  auto glyph = viewtest::MakeGlyph(&scene.root, "n8_pm.x", 0.02f, 0, 0, -49);
  glyph.frame->GetInterface()->AddRotation(rm::Combine::Before, 1, 1, 0, 0.5f);
  glyph.builder->GetInterface()->SetColorRGB(1, 0.2f, 0.2f);
  const QImage& img = scene.Frame();
  Look look;
  std::set<QRgb> shades;
  int covered = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      // Anything not exactly black counts as glyph, which relies on the black background of the
      // test scene.
      if (p == qRgb(0, 0, 0)) continue;
      ++covered;
      shades.insert(p);
      look.reddish = look.reddish && qRed(p) > qGreen(p) && qRed(p) > qBlue(p);
      look.brightest = std::max(look.brightest, qRed(p));
    }
  look.coverage = double(covered) / (img.width() * img.height());
  look.shades = shades.size();
  return look;
}

TEST(RenderQuality, ShadingAndFillModes) {
  const Look gouraud = Render(D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_SOLID);
  const Look flat = Render(D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID);
  const Look gouraudWire = Render(D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_WIREFRAME);
  const Look flatWire = Render(D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_WIREFRAME);
  for (const Look* l : {&gouraud, &flat, &gouraudWire, &flatWire}) {
    EXPECT_TRUE(l->reddish) << "the glyph's own colour, lit";
    EXPECT_GT(l->brightest, 150) << "the light reaches it";
  }
  // The tolerance is an absolute share of the picture: 0.01 of 160 by 120 is 192 pixels.
  EXPECT_NEAR(gouraud.coverage, flat.coverage, 0.01) << "the same solid";
  EXPECT_GT(gouraud.coverage, 0.1);
  // Flat shading gives each face one colour, so it yields fewer distinct colours than blending
  // across the faces.
  EXPECT_GT(gouraud.shades, flat.shades) << "Gouraud blends between the vertices";
  // Lines leave the insides of the faces black; the lower bound that follows makes sure that some
  // edges were drawn at all.
  EXPECT_LT(gouraudWire.coverage, gouraud.coverage * 0.7) << "edges only";
  EXPECT_GT(gouraudWire.coverage, 0.01);
  EXPECT_NEAR(flatWire.coverage, gouraudWire.coverage, 0.01);
}

}  // namespace
