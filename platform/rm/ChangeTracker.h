#pragma once
// What a target's next frame has to draw again.
//
// A target's framebuffers keep the last frame drawn on them. When the scene
// around the visuals (camera, lights, quality, background, viewport) is as it
// was, only the pixels that a changed, added or removed visual covers now or
// covered before can differ from that frame. Those areas are cleared and
// drawn again with every visual that touches them, in the scene's order, so
// that depth ties and draw order come out exactly as in a full redraw; every
// other pixel is left as it is. A full redraw is chosen when the scene around
// the visuals changed, when the visuals changed order, when the frame was not
// the usual clear and render of the whole target, or when the areas would
// cover so much of the picture, or hold so many of the faces, that drawing
// them is no cheaper.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/rm/GlFrame.h"

namespace rm {

// The pixels of a viewport that a box, placed by model and seen through
// viewProjection (both column-major), can cover; a margin wide enough for
// lines and points. The whole viewport when the box reaches behind the eye.
PixelRect ScreenBounds(const float* viewProjection, const float* model, const Box& box, const PixelRect& viewport);

struct RedrawPlan {
  enum class Kind {
    Full,       // everything recorded is drawn
    Partial,    // only `areas` are cleared and drawn again
    Unchanged,  // the last frame stands as it is
  };
  Kind kind = Kind::Full;
  std::vector<PixelRect> areas;  // do not overlap
  long long pixels = 0;          // redrawn
};

class ChangeTracker {
 public:
  // Compares what was recorded for a target of this size with the frame its
  // framebuffers hold, and remembers it as the frame they will hold. With
  // `reuse` false every frame is drawn in full.
  RedrawPlan Plan(int width, int height, bool depth, const std::vector<GlCommand>& commands, bool reuse);

  // Share of the picture, or of the faces drawn again, above which partial
  // redraws are not worth it.
  static constexpr double kFullRedrawShare = 0.5;

 private:
  struct Identity {
    std::uint64_t visual, frame;
    bool operator==(const Identity&) const = default;
  };
  struct IdentityHash {
    std::size_t operator()(const Identity& i) const {
      return std::hash<std::uint64_t>()(i.visual * 1000003u ^ i.frame);
    }
  };
  static bool Eligible(int width, int height, bool depth, const std::vector<GlCommand>& commands);
  bool SameSurroundings(const GlCommand& clear, const GlCommand& scene) const;
  void Remember(const GlCommand& clear, const GlCommand& scene);

  bool m_valid = false;
  // The frame the framebuffers hold: its clear, its scene without the items,
  // and the items' keys.
  GlCommand m_clear, m_scene;
  // What decides an item's pixels, besides the scene around it.
  struct Key {
    GLuint vertices, colors;
    bool expanded;
    const MeshGeometry* geometry;
    std::uint64_t geometryVersion, colorVersion;
    Color color;
    MaterialParams material;
    float model[16];
    bool operator==(const Key&) const;
  };
  static Key KeyOf(const GlDrawItem& item);
  struct Kept {
    Identity identity;
    Key key;
    PixelRect bounds;
  };
  std::vector<Kept> m_items;
  std::unordered_map<Identity, std::size_t, IdentityHash> m_index;
};

}  // namespace rm
