#pragma once
// The eight built-in background pictures, each painted from its own seed.
#include "tools/spacepics/Canvas.h"

namespace spacepics {

void PaintEarthrise(Canvas& c, Random& rng);      // the Earth rising over the Moon's horizon
void PaintSpiralGalaxy(Canvas& c, Random& rng);   // a flocculent spiral galaxy
void PaintCrabNebula(Canvas& c, Random& rng);     // a supernova remnant of filaments
void PaintProbeWithDisc(Canvas& c, Random& rng);  // a deep-space probe and its golden disc
void PaintEagleNebula(Canvas& c, Random& rng);    // dark pillars in glowing gas
void PaintRingedPlanet(Canvas& c, Random& rng);   // a banded planet with its rings
void PaintComet(Canvas& c, Random& rng);          // a comet with dust and ion tails
void PaintProbe(Canvas& c, Random& rng);          // a probe passing a giant planet

// Shared pieces.
void PaintProbeBody(Canvas& c, float cx, float cy, float scale, float angle);
// A lit sphere: shade(nx, ny, nz) gives the surface colour at a normal.
template <class F>
void PaintSphere(Canvas& c, float cx, float cy, float rx, float ry, float lx, float ly, float lz, F surface) {
  const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  lx /= ll, ly /= ll, lz /= ll;
  c.ShadeBox(cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1, [&](float x, float y, Rgb& px) {
    const float u = (x - cx) / rx, v = (y - cy) / ry, d2 = u * u + v * v;
    const float edge = Clamp01((1 - std::sqrt(d2)) * rx + 0.5f);
    if (edge <= 0) return;
    const float nz = std::sqrt(std::max(0.0f, 1 - d2));
    const float lit = std::max(0.0f, u * lx + v * ly + nz * lz);
    const Rgb s = surface(u, v, nz) * (0.03f + 0.97f * lit);
    px = Mix(px, s, edge);
  });
}

}  // namespace spacepics
