#include "tools/spacepics/Scenes.h"

namespace spacepics {

void PaintProbeBody(Canvas& c, float cx, float cy, float s, float angle) {
  const float ca = std::cos(angle), sa = std::sin(angle);
  auto P = [&](float x, float y) {
    return std::pair<float, float>{cx + s * (x * ca - y * sa), cy + s * (x * sa + y * ca)};
  };
  auto line = [&](float x0, float y0, float x1, float y1, float w, Rgb col, float a = 1) {
    auto [ax, ay] = P(x0, y0);
    auto [bx, by] = P(x1, y1);
    c.Line(ax, ay, bx, by, w * s, col, a);
  };
  const Rgb metal{0.62f, 0.6f, 0.55f}, dark{0.16f, 0.14f, 0.12f}, gold{0.85f, 0.62f, 0.25f};

  // Booms behind the body.
  line(-10, 38, -170, -150, 1.2f, Rgb{0.55f, 0.55f, 0.55f}, 0.8f);  // magnetometer
  line(-22, 48, -125, 100, 3.0f, metal);                            // power source boom
  for (int k = 0; k < 3; ++k) {
    const float t = 0.45f + 0.2f * k;
    line(-22 - 103 * t, 48 + 52 * t, -22 - 103 * (t + 0.12f), 48 + 52 * (t + 0.12f), 11, dark);
    line(-22 - 103 * t, 48 + 52 * t - 3, -22 - 103 * (t + 0.12f), 48 + 52 * (t + 0.12f) - 3, 3, metal, 0.6f);
  }
  line(24, 46, 135, 74, 3.0f, metal);  // science boom
  line(118, 62, 150, 70, 16, dark);
  line(122, 58, 146, 64, 5, metal, 0.8f);
  line(138, 72, 150, 88, 6, Rgb{0.3f, 0.3f, 0.32f});

  // The bus: a dark ring of compartments under the dish.
  c.ShadeBox(cx - 60 * s, cy - 70 * s, cx + 60 * s, cy + 110 * s, [&](float x, float y, Rgb& px) {
    const float lx = ((x - cx) * ca + (y - cy) * sa) / s, ly = (-(x - cx) * sa + (y - cy) * ca) / s;
    if (std::fabs(lx) < 26 && ly > 30 && ly < 58) {
      const float band = 0.7f + 0.3f * std::cos(lx * 0.75f);
      px = Mix(px, dark * band + gold * 0.15f, 1);
    }
  });
  // The golden disc on the bus.
  {
    auto [gx, gy] = P(0, 44);
    c.Disc(gx, gy, 8.5f * s, gold);
    c.Disc(gx, gy, 3 * s, Rgb{0.95f, 0.8f, 0.45f});
  }
  // The dish, seen a little from the side: a shaded bowl with a bright rim.
  c.ShadeBox(cx - 70 * s, cy - 70 * s, cx + 70 * s, cy + 70 * s, [&](float x, float y, Rgb& px) {
    const float lx = ((x - cx) * ca + (y - cy) * sa) / s, ly = (-(x - cx) * sa + (y - cy) * ca) / s;
    const float u = lx / 62, v = (ly + 4) / 46, r = std::sqrt(u * u + v * v);
    const float cover = Clamp01((1 - r) * 46 * s + 0.5f);
    if (cover <= 0) return;
    const float shade = 0.55f + 0.45f * Clamp01(0.6f - 0.5f * u + 0.4f * v + 0.3f * r * r);
    const float rim = Smooth(0.9f, 1.0f, r);
    Rgb col = Rgb{0.93f, 0.93f, 0.9f} * shade;
    col = Mix(col, Rgb{1, 1, 0.97f}, rim * 0.6f);
    col = col * (0.92f + 0.08f * std::cos(std::atan2(v, u) * 12));  // panel seams
    px = Mix(px, col, cover);
  });
  // Feed struts and the small reflector in front of the dish.
  for (float a : {0.5f, 2.6f, 4.7f}) line(62 * std::cos(a) * 0.95f, 46 * std::sin(a) * 0.95f - 4, 0, -12, 1.3f, metal);
  auto [fx, fy] = P(0, -12);
  c.Disc(fx, fy, 6 * s, Rgb{0.8f, 0.8f, 0.78f});
  c.Disc(fx - 1.5f * s, fy - 1.5f * s, 2.2f * s, Rgb{1, 1, 1}, 0.7f);
}

}  // namespace spacepics
