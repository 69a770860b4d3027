#pragma once
// A floating-point RGB canvas with the few painting tools the space pictures
// use: per-pixel shading, additive glows, anti-aliased discs and lines, value
// noise, and a seeded random source so every build paints the same pictures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace spacepics {

struct Rgb {
  float r = 0, g = 0, b = 0;
  Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
  Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
  Rgb operator*(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
};

inline Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

 private:
  std::uint64_t m_state;
};

// Smooth value noise in about [0, 1] and its sum over octaves.
float Noise(float x, float y, std::uint32_t seed);
float Fbm(float x, float y, int octaves, std::uint32_t seed);
// Ridged noise: thin bright lines where the noise crosses its middle.
float Ridge(float x, float y, int octaves, std::uint32_t seed);

class Canvas {
 public:
  Canvas(int width, int height) : m_w(width), m_h(height), m_px(std::size_t(width) * height) {}
  int Width() const { return m_w; }
  int Height() const { return m_h; }
  Rgb& At(int x, int y) { return m_px[std::size_t(y) * m_w + x]; }

  // f(x, y, colour&) for every pixel centre.
  template <class F>
  void Shade(F f) {
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x) f(x + 0.5f, y + 0.5f, At(x, y));
  }
  // f(x, y, colour&) for the pixels of a box.
  template <class F>
  void ShadeBox(float x0, float y0, float x1, float y1, F f) {
    const int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    const int ix1 = std::min(m_w - 1, int(std::ceil(x1))), iy1 = std::min(m_h - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
      for (int x = ix0; x <= ix1; ++x) f(x + 0.5f, y + 0.5f, At(x, y));
  }

  void Glow(float cx, float cy, float radius, Rgb color);
  void Disc(float cx, float cy, float radius, Rgb color, float alpha = 1);
  void Line(float x0, float y0, float x1, float y1, float width, Rgb color, float alpha = 1);
  // Stars of several sizes and colours; a few bright ones with spikes.
  void Stars(Random& rng, int count, float brightness, int spiked);

  // 24-bit bottom-up bitmap, rows padded to 4 bytes; colours clamped with a
  // soft shoulder and a seeded dither.
  bool WriteBmp(const std::string& path, std::uint32_t seed) const;

 private:
  int m_w, m_h;
  std::vector<Rgb> m_px;
};

}  // namespace spacepics
