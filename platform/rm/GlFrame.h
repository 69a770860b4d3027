#pragma once
// One frame as the GL workers draw it: the clears and scenes a device was asked
// for since its last update, with everything resolved to GL objects and plain
// numbers, so the workers touch no engine object.
#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rm/Visual.h"

namespace rm {

inline constexpr int kMaxGlLights = 8;

struct GlDrawItem {
  std::uint64_t visualId = 0;
  GLuint vertices = 0;  // a buffer of the shared context
  GLuint colors = 0;    // per-vertex colours, or 0 for `color`
  bool expanded = false;  // one vertex per face corner (face normals, face colours)
  std::shared_ptr<const MeshGeometry> geometry;  // for the culling on the CPU
  Color color;
  MaterialParams material;
  float model[16];  // column-major
  float normal[9];
};

struct GlLights {
  float ambient[3] = {0, 0, 0};
  int count = 0;
  float position[kMaxGlLights * 4];  // w: 0 directional, 1 spot, 2 point
  float direction[kMaxGlLights * 3];
  float color[kMaxGlLights * 3];
  float cone[kMaxGlLights * 2];
};

struct GlCommand {
  bool clear = false;  // else a scene
  int x = 0, y = 0, width = 0, height = 0;  // the viewport, from the top-left corner
  // A clear.
  bool clearTarget = false, clearDepth = false;
  Color background;
  GLuint backgroundTexture = 0;  // scaled to the viewport, or 0
  // A scene.
  std::vector<GlDrawItem> items;
  GlLights lights;
  float viewProjection[16];
  float eye[3];
  DWORD quality = 0;
};

}  // namespace rm
