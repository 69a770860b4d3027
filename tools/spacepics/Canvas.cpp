/*
 * Paints in floating point without an upper limit and converts to bytes only in WriteBmp. Glow,
 * Disc, Line and the star spikes each pass a lambda to ShadeBox, which clips their box to the
 * canvas. Glows and spikes add light, while discs and lines blend over what is there, so the order
 * of calls shows in the picture. Hash feeds both the noise and the dither; stars draw from the
 * caller's generator instead.
 */
#include "tools/spacepics/Canvas.h"

#include <algorithm>
#include <fstream>

namespace spacepics {
namespace {

// Unsigned arithmetic wraps, so negative coordinates work too. The low 24 bits fit a float exactly
// and give a value from 0 to 1, both ends included.
float Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

void PutU16(std::ofstream& o, unsigned v) {
  const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
  o.write(b, 2);
}
void PutU32(std::ofstream& o, std::uint32_t v) {
  const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
  o.write(b, 4);
}

// Keeps bright glows from clipping hard.
float Shoulder(float v) {
  // Above 0.8 the curve bends towards 1. Its slope at the joint is 1, so no edge shows there; an
  // input of 1.0 gives about 0.93.
  if (v <= 0.8f) return std::max(v, 0.0f);
  return 0.8f + 0.2f * (1 - std::exp(-(v - 0.8f) / 0.2f));
}

}  // namespace

float Noise(float x, float y, std::uint32_t seed) {
  // Rounding down, not towards zero, keeps negative positions in their own cell: -0.25 is cell -1
  // with fraction 0.75.
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  // These weights are flat at both ends, so the slope does not jump from one cell to the next.
  const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
              d = Hash(ix + 1, iy + 1, seed);
  return (a * (1 - ux) + b * ux) * (1 - uy) + (c * (1 - ux) + d * ux) * uy;
}

float Fbm(float x, float y, int octaves, std::uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave has its own seed, and the uneven scale and offsets below keep the lattices from
    // lining up.
    sum += amp * Noise(x, y, seed + 17u * i);
    norm += amp;
    x = x * 2.03f + 11.7f;
    y = y * 2.03f - 5.3f;
    amp *= 0.5f;
  }
  // Dividing by the summed weights keeps the range of Noise; three octaves weigh 0.875. There must
  // be at least one octave, or this is 0/0.
  return sum / norm;
}

float Ridge(float x, float y, int octaves, std::uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Folds the noise about its middle: 0.5 becomes 1, while 0 and 1 become 0. Squaring narrows
    // the crest, so 0.6 gives 0.8 and then 0.64.
    const float n = 1 - std::fabs(Noise(x, y, seed + 31u * i) * 2 - 1);
    sum += amp * n * n;
    norm += amp;
    x = x * 2.1f + 3.1f;
    y = y * 2.1f + 7.7f;
    amp *= 0.5f;
  }
  return sum / norm;
}

void Canvas::Glow(float cx, float cy, float radius, Rgb color) {
  // At three radii the Gaussian is down to about 0.011, so the cut at the box hardly shows. The
  // radius must not be zero because of the division below.
  const float reach = radius * 3;
  const float inv = 1.0f / (2 * radius * radius);
  ShadeBox(cx - reach, cy - reach, cx + reach, cy + reach, [&](float x, float y, Rgb& c) {
    const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    c = c + color * std::exp(-d2 * inv);
  });
}

void Canvas::Disc(float cx, float cy, float radius, Rgb color, float alpha) {
  ShadeBox(cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1, [&](float x, float y, Rgb& c) {
    const float d = std::hypot(x - cx, y - cy) - radius;
    // d is the signed distance to the rim. Coverage falls from 1 half a pixel inside to 0 half a
    // pixel outside, which is why the box has a pixel to spare.
    const float a = Clamp01(0.5f - d) * alpha;
    c = Mix(c, color, a);
  });
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgb color, float alpha) {
  const float r = width / 2;
  // The lower bound avoids dividing by zero when both ends coincide; the line is then a round dot.
  const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
  ShadeBox(std::min(x0, x1) - r - 1, std::min(y0, y1) - r - 1, std::max(x0, x1) + r + 1, std::max(y0, y1) + r + 1,
           [&](float x, float y, Rgb& c) {
             // Clamping to the segment makes distances beyond an end count from that end, which
             // rounds the caps.
             const float t = Clamp01(((x - x0) * dx + (y - y0) * dy) / len2);
             const float d = std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - r;
             c = Mix(c, color, Clamp01(0.5f - d) * alpha);
           });
}

void Canvas::Stars(Random& rng, int count, float brightness, int spiked) {
  // Each star takes four draws in a fixed order, so an added or moved draw changes all stars after
  // it.
  for (int i = 0; i < count; ++i) {
    const float x = float(rng.Range(0, m_w)), y = float(rng.Range(0, m_h));
    // A draw of 0.5 gives m = 0.125, hence a radius of about 0.61 and a strength of 0.45.
    const float m = float(std::pow(rng.Uniform(), 3.0));  // many faint, few bright
    const float temp = float(rng.Uniform());
    const Rgb tint = temp < 0.3f ? Rgb{1.0f, 0.85f, 0.7f} : temp > 0.8f ? Rgb{0.75f, 0.85f, 1.0f} : Rgb{1, 1, 1};
    Glow(x, y, 0.5f + 0.9f * m, tint * (brightness * (0.25f + 1.6f * m)));
  }
  for (int i = 0; i < spiked; ++i) {
    // Arms of up to 28 pixels on the diagonal reach under 20 across or down, so this margin keeps
    // them inside. The canvas needs at least 40 pixels each way.
    const float x = float(rng.Range(20, m_w - 20)), y = float(rng.Range(20, m_h - 20));
    const float len = float(rng.Range(10, 28));
    Glow(x, y, 2.2f, Rgb{1.2f, 1.2f, 1.3f} * brightness);
    for (int k = 0; k < 4; ++k) {
      const float a = float(k) * 1.5707963f + 0.785398f;
      const float ex = x + std::cos(a) * len, ey = y + std::sin(a) * len;
      ShadeBox(std::min(x, ex) - 2, std::min(y, ey) - 2, std::max(x, ex) + 2, std::max(y, ey) + 2,
               [&](float px, float py, Rgb& c) {
                 const float dx = ex - x, dy = ey - y, l2 = dx * dx + dy * dy;
                 // t runs from 0 at the star to 1 at the tip, where the light fades out. An arm is
                 // at least 10 long, so l2 is not zero.
                 const float t = Clamp01(((px - x) * dx + (py - y) * dy) / l2);
                 const float d = std::hypot(px - (x + t * dx), py - (y + t * dy));
                 c = c + Rgb{0.8f, 0.85f, 1.0f} * (brightness * 0.6f * (1 - t) * std::exp(-d * d * 1.5f));
               });
    }
  }
}

bool Canvas::WriteBmp(const std::string& path, std::uint32_t seed) const {
  const std::uint32_t stride = (std::uint32_t(m_w) * 3 + 3) & ~3u;
  const std::uint32_t pixels = stride * std::uint32_t(m_h);
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  o.put('B');
  o.put('M');
  PutU32(o, 54 + pixels);
  PutU32(o, 0);
  PutU32(o, 54);
  PutU32(o, 40);
  PutU32(o, std::uint32_t(m_w));
  PutU32(o, std::uint32_t(m_h));
  PutU16(o, 1);
  PutU16(o, 24);
  PutU32(o, 0);
  PutU32(o, pixels);
  PutU32(o, 2835);
  PutU32(o, 2835);
  PutU32(o, 0);
  PutU32(o, 0);
  std::vector<char> row(stride, 0);
  for (int y = m_h - 1; y >= 0; --y) {
    for (int x = 0; x < m_w; ++x) {
      const Rgb& c = m_px[std::size_t(y) * m_w + x];
      // Up to half a brightness step either way, breaking up bands in smooth gradients. One value
      // serves all three channels, so it adds no tint.
      const float dither = (Hash(x, y, seed) - 0.5f) / 255.0f;
      // The clamp comes after the dither, which can push black below zero.
      auto byte = [&](float v) { return char(std::lround(Clamp01(Shoulder(v) + dither) * 255.0f)); };
      row[x * 3] = byte(c.b);
      row[x * 3 + 1] = byte(c.g);
      row[x * 3 + 2] = byte(c.r);
    }
    o.write(row.data(), stride);
  }
  // Stream errors persist, so this one test also covers a failed open or an earlier write.
  return static_cast<bool>(o);
}

}  // namespace spacepics
