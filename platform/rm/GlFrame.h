#pragma once
// One frame as the GL workers draw it: the clears and scenes a device was asked
// for since its last update, with everything resolved to GL objects and plain
// numbers, so the workers touch no engine object.
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rm/Visual.h"

namespace rm {

inline constexpr int kMaxGlLights = 8;

// Half-open pixel rectangle, rows from the top.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(right - left) * (bottom - top); }
  bool Intersects(const PixelRect& o) const {
    return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  PixelRect Intersected(const PixelRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  PixelRect United(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  bool operator==(const PixelRect&) const = default;
};

struct GlDrawItem {
  std::uint64_t visualId = 0;
  std::uint64_t frameId = 0;  // the frame showing the visual
  std::uint64_t geometryVersion = 0, colorVersion = 0;
  GLuint vertices = 0;                           // a buffer of the shared context
  GLuint colors = 0;                             // per-vertex colours, or 0 for `color`
  bool expanded = false;                         // one vertex per face corner (face normals, face colours)
  std::shared_ptr<const MeshGeometry> geometry;  // for the culling on the CPU
  Color color;
  MaterialParams material;
  float model[16];  // column-major
  float normal[9];
  PixelRect bounds;  // the pixels it can cover, from the target's top-left corner
};

struct GlLights {
  float ambient[3] = {0, 0, 0};
  int count = 0;
  float position[kMaxGlLights * 4] = {};  // w: 0 directional, 1 spot, 2 point
  float direction[kMaxGlLights * 3] = {};
  float color[kMaxGlLights * 3] = {};
  float cone[kMaxGlLights * 2] = {};
  bool operator==(const GlLights&) const = default;
};

struct GlCommand {
  bool clear = false;                       // else a scene
  int x = 0, y = 0, width = 0, height = 0;  // the viewport, from the top-left corner
  // A clear.
  bool clearTarget = false, clearDepth = false;
  Color background;
  GLuint backgroundTexture = 0;      // scaled to the viewport, or 0
  GLuint windowBackground = 0;       // the same for a window: rows from the bottom, colours in order
  std::uint64_t backgroundId = 0;    // the texture object drawn, or 0
  std::int64_t backgroundImage = 0;  // and its picture's key
  // A scene.
  std::vector<GlDrawItem> items;
  GlLights lights;
  float viewProjection[16];
  float eye[3];
  DWORD quality = 0;
};

}  // namespace rm
