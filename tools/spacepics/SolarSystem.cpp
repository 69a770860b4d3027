// Pictures of the solar system: the Earth over the Moon, a ringed planet, a
// comet and two probes.
#include "tools/spacepics/Scenes.h"

namespace spacepics {
namespace {

std::uint32_t Seed(Random& rng) { return static_cast<std::uint32_t>(rng.Next()); }

void Black(Canvas& c) {
  c.Shade([](float, float, Rgb& px) { px = Rgb{0.004f, 0.004f, 0.008f}; });
}

// Bands of a gas giant by latitude.
Rgb Bands(float v, float u, std::uint32_t seed, Rgb a, Rgb b) {
  const float turbulence = 0.06f * (Fbm(u * 6, v * 30, 4, seed) - 0.5f);
  const float lat = v + turbulence;
  const float t = 0.5f + 0.5f * std::sin(lat * 19) * std::cos(lat * 7 + 1);
  return Mix(a, b, t) * (0.9f + 0.2f * Fbm(u * 10, lat * 40, 3, seed + 9));
}

}  // namespace

void PaintEarthrise(Canvas& c, Random& rng) {
  const std::uint32_t land = Seed(rng), clouds = Seed(rng), ground = Seed(rng);
  Black(c);
  c.Stars(rng, 60, 0.25f, 0);
  const float w = float(c.Width()), h = float(c.Height());
  const float ex = w * 0.64f, ey = h * 0.3f, er = 72;
  // The Earth, half lit from the left, with oceans, land and clouds.
  PaintSphere(c, ex, ey, er, er, -0.95f, -0.2f, 0.12f, [&](float u, float v, float nz) {
    const float lon = std::atan2(u, nz) * 1.3f, lat = v * 1.6f;
    const float continent = Fbm(lon * 1.8f + 4, lat * 1.8f, 5, land);
    Rgb surface = continent > 0.55f
                      ? Mix(Rgb{0.45f, 0.38f, 0.22f}, Rgb{0.3f, 0.4f, 0.2f}, Fbm(lon * 5, lat * 5, 3, land + 3))
                      : Rgb{0.05f, 0.16f, 0.45f};
    const float cloud = Clamp01((Fbm(lon * 3 + 8, lat * 5, 6, clouds) - 0.48f) * 3.5f);
    surface = Mix(surface, Rgb{0.95f, 0.95f, 0.97f}, cloud);
    return surface * 1.25f;
  });
  // Thin blue air at the lit edge.
  c.ShadeBox(ex - er - 8, ey - er - 8, ex + er + 8, ey + er + 8, [&](float x, float y, Rgb& px) {
    const float d = std::hypot(x - ex, y - ey) - er;
    if (d < -4 || d > 6) return;
    const float side = Clamp01(-(x - ex) / er + 0.3f);
    px = px + Rgb{0.25f, 0.45f, 1.0f} * (std::exp(-d * d / 6) * 0.5f * side);
  });
  // The Moon's horizon: a grey plain of craters, lit from the left, curving away.
  const float R = 2600, mcx = w * 0.45f, mcy = h * 0.7f + R;
  std::vector<std::array<float, 4>> craters;
  for (int i = 0; i < 70; ++i)
    craters.push_back({float(rng.Range(-40, w + 40)), float(rng.Range(h * 0.7, h + 30)), float(rng.Range(4, 42)), 0});
  c.Shade([&](float x, float y, Rgb& px) {
    const float d = std::hypot(x - mcx, y - mcy) - R;
    if (d > 1.5f) return;
    const float depth = Clamp01((y - (h * 0.68f)) / (h * 0.32f));
    float g = 0.32f + 0.28f * Fbm(x / 30 * (1 + depth), y / 9, 5, ground);
    for (const auto& cr : craters) {
      // Seen at a grazing angle the craters are flat ellipses.
      const float squash = 0.22f + 0.35f * Clamp01((cr[1] - h * 0.7f) / (h * 0.3f));
      const float u = (x - cr[0]) / cr[2], v = (y - cr[1]) / (cr[2] * squash), r = std::sqrt(u * u + v * v);
      if (r > 1.25f) continue;
      if (r < 1)
        g *= 0.75f + 0.35f * Clamp01(u + 0.4f);  // shadow on the side towards the light
      else
        g += 0.12f * (1.25f - r) * 4 * Clamp01(-u + 0.2f);  // lit rim
    }
    g *= 0.55f + 0.45f * Smooth(h * 0.68f, h, y);
    px = Mix(px, Rgb{g, g * 0.97f, g * 0.92f}, Clamp01(0.5f - d));
  });
}

void PaintRingedPlanet(Canvas& c, Random& rng) {
  const std::uint32_t bands = Seed(rng), rings = Seed(rng);
  Black(c);
  c.Stars(rng, 260, 0.45f, 0);
  const float cx = c.Width() * 0.5f, cy = c.Height() * 0.5f, r = 118, ry = r * 0.9f;
  const float tilt = -0.2f, ringSquash = 0.32f;
  const float ct = std::cos(tilt), st = std::sin(tilt);
  const float lx = -0.75f, ly = -0.35f;
  auto ringAt = [&](float x, float y, bool nearSide, Rgb& px) {
    const float dx = x - cx, dy = y - cy;
    const float u = dx * ct + dy * st, v = (-dx * st + dy * ct) / ringSquash;
    const float rr = std::sqrt(u * u + v * v) / r;
    if (rr < 1.22f || rr > 2.25f) return;
    if ((v > 0) != nearSide) return;
    const float gap = Smooth(0.0f, 0.015f, std::fabs(rr - 1.93f) - 0.035f);  // the main division
    const float pattern = 0.55f + 0.45f * Fbm(rr * 60, 0.5f, 3, rings);
    const float density =
        gap * pattern * Smooth(1.22f, 1.32f, rr) * Smooth(2.25f, 2.12f, rr) * (rr < 1.5f ? 0.45f : 1.0f);
    // The planet's shadow falls on the far rings, away from the light.
    float light = 1;
    if (!nearSide) {
      const float sx = u + lx * 120, sy = (-dx * st + dy * ct) + ly * 40;
      if (std::hypot(sx / r, sy / ry) < 1 && u > 0) light = 0.15f;
    }
    const Rgb ringColor = Mix(Rgb{0.75f, 0.68f, 0.55f}, Rgb{0.92f, 0.86f, 0.72f}, pattern);
    px = Mix(px, ringColor * light, Clamp01(density * 0.95f));
  };
  c.Shade([&](float x, float y, Rgb& px) { ringAt(x, y, false, px); });
  PaintSphere(c, cx, cy, r, ry, lx, ly, 0.55f, [&](float u, float v, float) {
    return Bands(v * 0.9f, u, bands, Rgb{0.85f, 0.74f, 0.52f}, Rgb{0.97f, 0.9f, 0.72f}) * 1.1f;
  });
  c.Shade([&](float x, float y, Rgb& px) { ringAt(x, y, true, px); });
  c.Disc(cx + 250, cy - 150, 3.5f, Rgb{0.8f, 0.78f, 0.7f});
  c.Disc(cx - 270, cy + 120, 2.5f, Rgb{0.7f, 0.7f, 0.7f});
}

void PaintComet(Canvas& c, Random& rng) {
  const std::uint32_t milky = Seed(rng), dust = Seed(rng), ion = Seed(rng);
  const float w = float(c.Width()), h = float(c.Height());
  // A faint band of the galaxy behind.
  c.Shade([&](float x, float y, Rgb& px) {
    const float across = (y - h * 0.9f + x * 0.45f) / 110;
    const float band = std::exp(-across * across) * Fbm(x / 60, y / 60, 5, milky);
    px = Rgb{0.006f, 0.006f, 0.012f} + Rgb{0.16f, 0.15f, 0.17f} * band;
  });
  c.Stars(rng, 1400, 0.55f, 0);
  const float hx = w * 0.7f, hy = h * 0.28f;
  // The tails point away from the Sun, towards the lower left.
  const float ax = -0.86f, ay = 0.5f;
  c.Shade([&](float x, float y, Rgb& px) {
    const float dx = x - hx, dy = y - hy;
    const float along = dx * ax + dy * ay, across = -dx * ay + dy * ax;
    if (along < -20) return;
    const float a = std::max(along, 0.0f);
    // Dust tail: broad and bending, yellowish.
    const float bend = across - 0.0011f * a * a;
    const float dustWidth = 6 + a * 0.22f;
    const float dustTail = std::exp(-bend * bend / (2 * dustWidth * dustWidth)) * std::exp(-a / 330) *
                           (0.75f + 0.5f * Fbm(a / 40, bend / 20, 3, dust));
    // Ion tail: straight, narrow and blue, with streamers.
    const float ionAcross = across + 0.02f * a;
    const float ionWidth = 2.5f + a * 0.03f;
    const float ionTail = std::exp(-ionAcross * ionAcross / (2 * ionWidth * ionWidth)) * std::exp(-a / 420) *
                          (0.6f + 0.8f * Ridge(a / 90, ionAcross / 6, 3, ion));
    const float fadeIn = Smooth(-20, 10, along);
    px = px + (Rgb{0.95f, 0.88f, 0.7f} * (dustTail * 0.75f) + Rgb{0.45f, 0.65f, 1.0f} * (ionTail * 0.55f)) * fadeIn;
  });
  c.Glow(hx, hy, 16, Rgb{0.6f, 0.75f, 0.65f} * 0.55f);  // the coma
  c.Glow(hx, hy, 5, Rgb{1, 1, 0.95f} * 0.9f);
  c.Glow(hx, hy, 1.5f, Rgb{1, 1, 1} * 1.2f);
  c.Stars(rng, 8, 0.9f, 2);
}

void PaintProbeWithDisc(Canvas& c, Random& rng) {
  const std::uint32_t bands = Seed(rng);
  Black(c);
  c.Stars(rng, 600, 0.5f, 2);
  const float w = float(c.Width()), h = float(c.Height());
  // A blue ice giant far behind, at the lower right.
  PaintSphere(c, w * 0.86f, h * 0.95f, 190, 190, -0.7f, -0.55f, 0.45f, [&](float u, float v, float) {
    return Bands(v * 0.6f, u, bands, Rgb{0.22f, 0.38f, 0.85f}, Rgb{0.35f, 0.55f, 0.95f});
  });
  PaintProbeBody(c, w * 0.46f, h * 0.4f, 1.35f, -0.18f);
  // The golden disc the probe carries, close up at the lower left.
  const float gx = w * 0.17f, gy = h * 0.76f, gr = 84;
  c.ShadeBox(gx - gr - 2, gy - gr - 2, gx + gr + 2, gy + gr + 2, [&](float x, float y, Rgb& px) {
    const float dx = x - gx, dy = y - gy, d = std::hypot(dx, dy);
    const float cover = Clamp01(gr - d + 0.5f);
    if (cover <= 0) return;
    const float grooves = 0.85f + 0.15f * std::sin(d * 2.2f);
    const float sheen = 0.6f + 0.4f * std::pow(Clamp01(0.5f + 0.5f * std::cos(std::atan2(dy, dx) * 2 - 0.8f)), 3.0f);
    Rgb gold = Rgb{0.9f, 0.66f, 0.26f} * (grooves * sheen);
    if (d < gr * 0.3f) gold = Rgb{0.95f, 0.78f, 0.42f} * (0.85f + 0.15f * sheen);  // the label
    if (d < 3) gold = Rgb{0.1f, 0.08f, 0.05f};                                     // the hole
    px = Mix(px, gold, cover);
  });
}

void PaintProbe(Canvas& c, Random& rng) {
  const std::uint32_t bands = Seed(rng), spots = Seed(rng);
  Black(c);
  c.Stars(rng, 700, 0.5f, 1);
  const float w = float(c.Width()), h = float(c.Height());
  // A giant banded planet filling the lower left, with a great oval storm.
  PaintSphere(c, w * 0.12f, h * 1.02f, 330, 320, 0.55f, -0.6f, 0.6f, [&](float u, float v, float) {
    Rgb col = Bands(v, u, bands, Rgb{0.72f, 0.55f, 0.4f}, Rgb{0.95f, 0.88f, 0.78f});
    const float su = (u - 0.35f) / 0.13f, sv = (v + 0.42f) / 0.06f;
    const float storm = std::exp(-(su * su + sv * sv)) * (0.7f + 0.3f * Fbm(u * 30, v * 30, 3, spots));
    return Mix(col, Rgb{0.8f, 0.4f, 0.25f}, Clamp01(storm * 1.2f));
  });
  // The distant Sun, small and bright.
  c.Glow(w * 0.93f, h * 0.08f, 30, Rgb{1, 0.95f, 0.85f} * 0.25f);
  c.Glow(w * 0.93f, h * 0.08f, 6, Rgb{1, 1, 0.95f} * 1.4f);
  PaintProbeBody(c, w * 0.62f, h * 0.38f, 1.0f, 0.35f);
}

}  // namespace spacepics
