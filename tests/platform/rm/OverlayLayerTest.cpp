// The layer GDI draws on over a frame that is still on the GPU: where it holds
// drawing, what changed for the window's copy, and its drawing laid onto the
// back buffer's pixels as if drawn there.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Gdi.h"
#include "platform/rm/OverlayLayer.h"

namespace {

QRect Q(const rm::PixelRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void Fill(rm::OverlayLayer& layer, const QRect& r) {
  {
    QPainter p(&layer.Image());
    p.fillRect(r, Qt::white);
  }
  layer.DrawingChanged();
}

TEST(OverlayLayer, KnowsWhereItHoldsDrawingAndWhatChangedSinceTheWindowTookIt) {
  rm::OverlayLayer layer(200, 100);
  EXPECT_TRUE(layer.Drawn().Empty()) << "a new layer is transparent";
  EXPECT_TRUE(layer.TakeChanged().Empty());

  Fill(layer, QRect(10, 80, 30, 12));
  Fill(layer, QRect(150, 90, 40, 5));
  EXPECT_EQ(Q(layer.Drawn()), QRect(10, 80, 180, 15)) << "the bounds of both";
  EXPECT_EQ(Q(layer.TakeChanged()), QRect(10, 80, 180, 15));
  EXPECT_TRUE(layer.TakeChanged().Empty()) << "taken once";

  // The next frame draws elsewhere: its copy must take the old place too, to clear it.
  layer.Clear();
  EXPECT_TRUE(layer.Drawn().Empty());
  Fill(layer, QRect(0, 0, 5, 5));
  EXPECT_EQ(Q(layer.Drawn()), QRect(0, 0, 5, 5));
  EXPECT_EQ(Q(layer.TakeChanged()), QRect(0, 0, 190, 95));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (x >= 5 || y >= 5) {
        ASSERT_EQ(layer.Image().pixel(x, y), 0u) << x << "," << y << " was cleared";
      }
}

// Text drawn on the layer and laid onto a picture matches text drawn on the
// picture itself, within the rounding of blending in two steps.
TEST(OverlayLayer, LaidOntoPixelsItMatchesDrawingOnThem) {
  QImage picture(240, 60, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x, 3 * y, 255 - x));
  auto drawText = [](QImage* target) {
    HDC hdc = CreateImageDC(target);
    CDC dc;
    dc.Attach(hdc);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    RECT r{0, 0, 240, 60};
    dc.DrawText("60.0 fps", &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    dc.Detach();
    DeleteDC(hdc);
  };
  QImage direct = picture.copy();
  drawText(&direct);
  rm::OverlayLayer layer(240, 60);
  drawText(&layer.Image());
  layer.DrawingChanged();
  ASSERT_FALSE(layer.Drawn().Empty());
  QImage laid = picture.copy();
  layer.CompositeOnto(laid);
  EXPECT_TRUE(layer.Drawn().Empty()) << "the layer gave its drawing away";
  int largest = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 240; ++x) {
      const QRgb a = direct.pixel(x, y), b = laid.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
    }
  EXPECT_LE(largest, 2);
  EXPECT_NE(direct, picture) << "the text was drawn";
}

}  // namespace
