// Pictures of the far sky: a spiral galaxy and two nebulae.
#include "tools/spacepics/Scenes.h"

namespace spacepics {
namespace {

// Each call takes one draw from rng and keeps its low 32 bits, so adding, removing or reordering
// calls shifts every later draw in that picture.
std::uint32_t Seed(Random& rng) { return static_cast<std::uint32_t>(rng.Next()); }

// Overwrites every pixel instead of adding to it, so it has to run before the stars and anything
// else.
void DarkSky(Canvas& c, Rgb tint, std::uint32_t seed) {
  c.Shade([&](float x, float y, Rgb& px) { px = tint * (0.6f + 0.8f * Fbm(x / 160, y / 160, 4, seed)); });
}

}  // namespace

void PaintSpiralGalaxy(Canvas& c, Random& rng) {
  const std::uint32_t sky = Seed(rng), flocks = Seed(rng), dust = Seed(rng);
  DarkSky(c, {0.008f, 0.008f, 0.014f}, sky);
  c.Stars(rng, 700, 0.55f, 0);
  const float cx = c.Width() * 0.5f, cy = c.Height() * 0.5f;
  const float tilt = -0.45f, squash = 0.5f, scale = 300;
  const float ct = std::cos(tilt), st = std::sin(tilt);
  c.Shade([&](float x, float y, Rgb& px) {
    // Into the galaxy's own plane.
    const float dx = x - cx, dy = y - cy;
    // Turns the pixel back by the tilt, then stretches the short axis so that the ellipse on
    // screen becomes a circle. Radius 1 lies 300 pixels out along the long axis but 150 along the
    // short one.
    const float u = (dx * ct + dy * st) / scale, v = (-dx * st + dy * ct) / (scale * squash);
    // The small addition keeps r above zero, as log(r) below would be infinite at the exact
    // centre.
    const float r = std::sqrt(u * u + v * v) + 1e-4f, theta = std::atan2(v, u);
    const float disk = std::exp(-r / 0.34f);
    const float bulge = std::exp(-std::pow(r / 0.07f, 0.9f));
    // Many short arm pieces winding out (a flocculent spiral).
    const float wind = theta - 2.6f * std::log(r);
    // Doubling the angle gives two arms and hides the jump of atan2 at half a turn; the cube
    // narrows them. An arm follows theta = 2.6 * log(r), so its radius grows about 3.3 times in
    // half a turn.
    const float arms = std::pow(0.5f + 0.5f * std::cos(2 * wind), 3.0f);
    const float flock = Fbm(u * 9 + 3, v * 9 - 2, 5, flocks);
    const float structure = Clamp01(0.25f + 0.9f * arms * flock + 0.4f * flock * flock);
    const float lanes =
        Clamp01(Ridge(u * 7, v * 7, 4, dust) * 1.6f - 0.6f) * Smooth(0.05f, 0.2f, r) * Smooth(1.0f, 0.4f, r);
    Rgb light = Rgb{0.55f, 0.65f, 0.95f} * (disk * structure * 2.4f) + Rgb{1.0f, 0.82f, 0.55f} * (bulge * 1.6f) +
                Rgb{1.0f, 0.9f, 0.75f} * (disk * 0.35f);
    // Dust dims only the galaxy's own light, before it is added, so the sky and stars already
    // painted keep their brightness. A lane value of 1 leaves a quarter of the light.
    light = light * (1 - 0.75f * lanes);
    px = px + light;
  });
  // Star-forming knots along the arms.
  for (int i = 0; i < 120; ++i) {
    const float r = float(rng.Range(0.12, 0.8)), a = float(rng.Range(0, 6.2831853));
    const float theta = a, wind = theta - 2.6f * std::log(r);
    // The same winding as in the shading above, so the two must change together. Knots between the
    // arms are dropped, which leaves fewer than the 120 tried.
    if (std::cos(2 * wind) < 0.3f) continue;
    const float u = r * std::cos(theta), v = r * std::sin(theta) * squash;
    // The inverse of the mapping into the galaxy's plane: v is already squashed, then the point is
    // turned by the tilt, scaled and moved to the centre.
    const float x = cx + scale * (u * ct - v * st), y = cy + scale * (u * st + v * ct);
    c.Glow(x, y, float(rng.Range(0.8, 1.8)), Rgb{0.9f, 0.45f, 0.65f} * float(rng.Range(0.15, 0.45)));
  }
  c.Stars(rng, 6, 1.0f, 5);  // foreground stars of our own galaxy
}

void PaintCrabNebula(Canvas& c, Random& rng) {
  const std::uint32_t sky = Seed(rng), glow = Seed(rng), threads = Seed(rng), warp = Seed(rng);
  DarkSky(c, {0.01f, 0.01f, 0.02f}, sky);
  c.Stars(rng, 900, 0.6f, 0);
  const float cx = c.Width() * 0.5f, cy = c.Height() * 0.52f, rot = 0.55f;
  const float cr = std::cos(rot), sr = std::sin(rot);
  c.Shade([&](float x, float y, Rgb& px) {
    const float dx = x - cx, dy = y - cy;
    // Scales the turned axes so that e = 1 is an ellipse with half-axes of 215 and 140 pixels,
    // before the wobble.
    float u = (dx * cr + dy * sr) / 215, v = (-dx * sr + dy * cr) / 140;
    // A ragged outline.
    const float wobble = 0.18f * (Fbm(u * 2.5f + 7, v * 2.5f, 3, warp) - 0.5f);
    const float e = std::sqrt(u * u + v * v) + wobble;
    // The cut lies beyond the 1.1 and 1.2 where the fades below end; moving those past 1.25 would
    // show a hard edge.
    if (e > 1.25f) return;
    const float inside = Smooth(1.1f, 0.6f, e);
    const float cloud = Fbm(u * 3, v * 3, 5, glow);
    const Rgb synchrotron = Rgb{0.45f, 0.6f, 1.0f} * (inside * (0.15f + 0.55f * cloud) * Smooth(1.0f, 0.0f, e));
    const float f = Ridge(u * 5 + 1, v * 5 - 1, 5, threads);
    // Ridge values below about 0.26 clamp to zero, and the power thins what remains. The clamp
    // also keeps the base from going negative, which a fractional power turns into NaN. The last
    // factor brightens threads outwards, from 0.4 at the centre to 1.2 at e = 1.
    const float filament = std::pow(Clamp01(f * 1.35f - 0.35f), 2.5f) * Smooth(1.2f, 0.75f, e) * (0.4f + 0.8f * e);
    const Rgb red = Mix(Rgb{1.0f, 0.3f, 0.12f}, Rgb{1.0f, 0.85f, 0.35f}, Clamp01(cloud * 1.4f - 0.3f));
    px = px + synchrotron + red * (filament * 1.6f) + Rgb{0.35f, 0.8f, 0.35f} * (filament * 0.15f * (1 - e));
  });
  // The pulsar and its companion near the middle.
  c.Glow(cx - 6, cy + 3, 1.6f, Rgb{1, 1, 1.1f} * 1.1f);
  c.Glow(cx + 5, cy - 2, 1.3f, Rgb{1, 0.95f, 0.9f} * 0.8f);
  c.Stars(rng, 5, 0.9f, 3);
}

void PaintEagleNebula(Canvas& c, Random& rng) {
  const std::uint32_t gas = Seed(rng), bright = Seed(rng), edge = Seed(rng), texture = Seed(rng);
  const float w = float(c.Width()), h = float(c.Height());
  // Sets each pixel outright and so serves as the sky here; the stars and pillars must follow it.
  c.Shade([&](float x, float y, Rgb& px) {
    const float g = Fbm(x / 180, y / 180, 6, gas), b = Fbm(x / 120 + 5, y / 120, 5, bright);
    const float top = Smooth(h, 0, y);
    px = Rgb{0.08f, 0.22f, 0.2f} * (0.5f + g) + Rgb{0.55f, 0.4f, 0.18f} * (b * b * 1.2f * top) +
         Rgb{0.1f, 0.25f, 0.35f} * (g * 0.5f);
  });
  c.Stars(rng, 500, 0.5f, 0);
  struct Pillar {
    float base, top, x, width, lean;
  };
  // The feet lie 10 pixels below the picture, so its lower edge cuts them off. Lean is sideways
  // pixels per pixel of height: at height 480 the first pillar rises about 432 and its tip sits 43
  // to the left.
  const Pillar pillars[] = {{h + 10, h * 0.12f, w * 0.28f, 95, -0.10f},
                            {h + 10, h * 0.38f, w * 0.56f, 70, 0.06f},
                            {h + 10, h * 0.55f, w * 0.80f, 60, 0.12f}};
  for (const Pillar& p : pillars) {
    // The margins must hold the lean, the noise and the outer glow, since whatever reaches past
    // the box is cut off straight.
    c.ShadeBox(p.x - p.width * 1.6f - 60, p.top - 30, p.x + p.width * 1.6f + 60, p.base,
               [&](float x, float y, Rgb& px) {
                 const float t = Clamp01((p.base - y) / (p.base - p.top));  // 0 at the foot, 1 at the tip
                 const float centre = p.x + p.lean * (p.base - y) + 18 * (Fbm(y / 70, 1.5f, 3, edge) - 0.5f);
                 // Tapering up to a rounded, lumpy head.
                 const float head = p.width * 0.9f;
                 float halfWidth = p.width * (1.0f - 0.45f * t) * (0.8f + 0.4f * Fbm(y / 45, 4.5f, 3, edge));
                 // The root rounds the head: zero width at the top, full width 0.9 * width further
                 // down, 85.5 pixels for the first pillar.
                 halfWidth *= std::sqrt(Clamp01((y - p.top) / head));
                 // Roughly the sideways distance in pixels to the lumpy edge, negative within the
                 // pillar. The large addition rules out everything above the top.
                 const float outside = (std::fabs(x - centre) - halfWidth) +
                                       16 * (Fbm(x / 22, y / 22, 4, edge) - 0.5f) + (y < p.top ? 1e3f : 0.0f);
                 // Softens the edge over 2.5 pixels: full cover at -1.25, half at 0, none at 1.25.
                 const float cover = Clamp01(0.5f - outside / 2.5f);
                 // Uncovered pixels within 6 of the edge go on, because they still receive the
                 // glow added last.
                 if (cover <= 0 && outside > 6) return;
                 const float grain = Fbm(x / 14, y / 14, 4, texture);
                 Rgb body = Rgb{0.2f, 0.11f, 0.06f} * (0.55f + 0.7f * grain) * (0.7f + 0.6f * t);
                 // Lit from above: bright rims on the upper edges and the tips.
                 const float rim = std::exp(-std::max(0.0f, -outside) / 5) * (0.35f + 0.65f * Smooth(0.4f, 1.0f, t));
                 body = body + Rgb{0.95f, 0.6f, 0.3f} * (rim * 0.9f);
                 px = Mix(px, body, cover);
                 if (outside > 0 && outside < 6) px = px + Rgb{0.5f, 0.35f, 0.2f} * ((1 - outside / 6) * 0.25f);
               });
  }
  c.Stars(rng, 40, 0.8f, 4);
}

}  // namespace spacepics
