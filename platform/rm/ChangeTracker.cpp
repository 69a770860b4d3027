/*
 * Compares the picture about to be drawn with the one planned before and decides whether all of
 * it, some rectangles or nothing needs drawing. Plan first asks whether the commands have the one
 * shape it can compare, then whether background, lights and view are the same, and then matches
 * visuals by identity. Areas that differ are clipped, merged and weighed against the cost of a
 * full redraw. The new state is then remembered, so each plan assumes that the one before was
 * carried out.
 */
#include "platform/rm/ChangeTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rm {
namespace {

// Wide lines and points reach a pixel beyond their ends; rounding another.
constexpr int kMargin = 2;

// Exact comparison: a NaN equals nothing, so a matrix holding one counts as changed.
bool SameFloats(const float* a, const float* b, std::size_t n) { return std::equal(a, a + n, b); }

}  // namespace

// The projection of a box lies within the hull of its projected corners, so eight points suffice.
// A box wholly off to one side collapses onto the viewport's edge as an empty rectangle.
PixelRect ScreenBounds(const float* viewProjection, const float* model, const Box& box, const PixelRect& viewport) {
  float mvp[16];
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      // Matrices are stored by columns, element (row, col) at col * 4 + row; the product applies
      // the model matrix first.
      for (int k = 0; k < 4; ++k) s += viewProjection[k * 4 + row] * model[col * 4 + k];
      mvp[col * 4 + row] = s;
    }
  const float halfW = float(viewport.right - viewport.left) * 0.5f;
  const float halfH = float(viewport.bottom - viewport.top) * 0.5f;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of the corner number pick the maximum of x, y and z: corner 5 is max x, min
    // y, max z.
    const float px = corner & 1 ? box.max.x : box.min.x;
    const float py = corner & 2 ? box.max.y : box.min.y;
    const float pz = corner & 4 ? box.max.z : box.min.z;
    const float x = mvp[0] * px + mvp[4] * py + mvp[8] * pz + mvp[12];
    const float y = mvp[1] * px + mvp[5] * py + mvp[9] * pz + mvp[13];
    const float w = mvp[3] * px + mvp[7] * py + mvp[11] * pz + mvp[15];
    // A corner at or behind the eye: the projection of the box is unbounded.
    if (!(w > 1e-6f) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w)) return viewport;
    // Maps -1..1 onto the viewport: at width 800 and left 0, x / w = 0.5 lands at 1.5 * 400 = 600.
    const float wx = float(viewport.left) + (x / w + 1) * halfW;
    const float wy = float(viewport.top) + (y / w + 1) * halfH;  // the projection turned y over
    if (corner == 0) {
      minX = maxX = wx;
      minY = maxY = wy;
    } else {
      minX = std::min(minX, wx), maxX = std::max(maxX, wx);
      minY = std::min(minY, wy), maxY = std::max(maxY, wy);
    }
  }
  // Far outside the viewport: clamp before turning into integers.
  auto clampTo = [](float v, int lo, int hi) { return int(std::clamp(v, float(lo), float(hi))); };
  // Rounded outwards before the margin is added: 10.3 to 20.6 becomes 8 to 23.
  const PixelRect r{clampTo(std::floor(minX) - kMargin, viewport.left, viewport.right),
                    clampTo(std::floor(minY) - kMargin, viewport.top, viewport.bottom),
                    clampTo(std::ceil(maxX) + kMargin, viewport.left, viewport.right),
                    clampTo(std::ceil(maxY) + kMargin, viewport.top, viewport.bottom)};
  return r;
}

bool ChangeTracker::Key::operator==(const Key& o) const {
  // The geometry is compared by address, so a change inside it shows only through the version
  // numbers. A new item property that affects the picture has to enter Key, KeyOf and this
  // comparison, or its changes go undrawn.
  return vertices == o.vertices && colors == o.colors && expanded == o.expanded && geometry == o.geometry &&
         geometryVersion == o.geometryVersion && colorVersion == o.colorVersion && color == o.color &&
         material == o.material && SameFloats(model, o.model, 16);
}

ChangeTracker::Key ChangeTracker::KeyOf(const GlDrawItem& item) {
  Key k{item.vertices,       item.colors,          item.expanded,
        item.geometry.get(), item.geometryVersion, item.colorVersion,
        item.color,          item.material,        {}};
  std::memcpy(k.model, item.model, sizeof k.model);
  return k;
}

bool ChangeTracker::Eligible(int width, int height, bool depth, const std::vector<GlCommand>& commands) {
  // A single remembered clear and scene can stand only for this shape: one clear of the whole
  // target, then one scene over the same rectangle.
  if (commands.size() != 2) return false;
  const GlCommand& clear = commands[0];
  const GlCommand& scene = commands[1];
  auto whole = [&](const GlCommand& c) { return c.x == 0 && c.y == 0 && c.width == width && c.height == height; };
  return clear.clear && !scene.clear && whole(clear) && whole(scene) && clear.clearTarget && clear.clearDepth == depth;
}

bool ChangeTracker::SameSurroundings(const GlCommand& clear, const GlCommand& scene) const {
  // These touch the picture as a whole, so one difference means a full redraw. Remember must store
  // each field compared here, or the comparison runs against stale values.
  return clear.background == m_clear.background && clear.backgroundTexture == m_clear.backgroundTexture &&
         clear.backgroundId == m_clear.backgroundId && clear.backgroundImage == m_clear.backgroundImage &&
         scene.quality == m_scene.quality && scene.lights == m_scene.lights &&
         SameFloats(scene.viewProjection, m_scene.viewProjection, 16) && SameFloats(scene.eye, m_scene.eye, 3);
}

void ChangeTracker::Remember(const GlCommand& clear, const GlCommand& scene) {
  m_clear.background = clear.background;
  m_clear.backgroundTexture = clear.backgroundTexture;
  m_clear.backgroundId = clear.backgroundId;
  m_clear.backgroundImage = clear.backgroundImage;
  m_scene.quality = scene.quality;
  m_scene.lights = scene.lights;
  std::memcpy(m_scene.viewProjection, scene.viewProjection, sizeof m_scene.viewProjection);
  std::memcpy(m_scene.eye, scene.eye, sizeof m_scene.eye);
  m_items.clear();
  m_index.clear();
  for (const GlDrawItem& item : scene.items) {
    const Identity id{item.visualId, item.frameId};
    // If an identity occurs twice, the index keeps the first. Plan then never marks the second
    // entry as seen and counts its area as changed.
    m_index.emplace(id, m_items.size());
    m_items.push_back({id, KeyOf(item), item.bounds});
  }
  m_valid = true;
}

RedrawPlan ChangeTracker::Plan(int width, int height, bool depth, const std::vector<GlCommand>& commands, bool reuse) {
  RedrawPlan plan;
  // Widened before multiplying, so that a large target does not overflow int.
  const long long all = static_cast<long long>(width) * height;
  plan.pixels = all;
  if (!reuse || !Eligible(width, height, depth, commands)) {
    // Forgetting everything makes the next comparable picture a full redraw, since the one drawn
    // now is not recorded.
    m_valid = false;
    m_items.clear();
    m_index.clear();
    return plan;
  }
  const GlCommand& clear = commands[0];
  const GlCommand& scene = commands[1];
  bool full = !m_valid || !SameSurroundings(clear, scene);
  std::size_t faces = 0;
  for (const GlDrawItem& item : scene.items) faces += item.geometry->FaceCount();
  // Faces that have to be drawn again; more than the share of them: the whole
  // picture is drawn.
  const double enough = kFullRedrawShare * double(faces);
  std::size_t changedFaces = 0;
  std::vector<PixelRect> areas;
  if (!full) {
    std::vector<bool> seen(m_items.size(), false);
    // Position of the last unchanged visual in the old order. If A, B, C becomes A, C, B, then C
    // sets it to 2 and B, at 1, forces a full redraw. Changed visuals are exempt, as their areas
    // are drawn again anyway.
    std::size_t lastKept = 0;
    bool anyKept = false;
    for (const GlDrawItem& item : scene.items) {
      auto found = m_index.find({item.visualId, item.frameId});
      if (found == m_index.end()) {
        areas.push_back(item.bounds);  // added
        changedFaces += item.geometry->FaceCount();
      } else {
        const Kept& kept = m_items[found->second];
        seen[found->second] = true;
        if (kept.bounds == item.bounds && kept.key == KeyOf(item)) {
          // Unchanged visuals must keep their order, or their ties may turn.
          if (anyKept && found->second < lastKept) full = true;
          lastKept = found->second;
          anyKept = true;
        } else {
          areas.push_back(kept.bounds);  // what it covered must show what is behind it
          areas.push_back(item.bounds);
          changedFaces += item.geometry->FaceCount();
        }
      }
      // Once the limit is passed the rest cannot alter the outcome, so the comparison stops.
      if (full || double(changedFaces) > enough) {
        full = true;
        break;
      }
    }
    for (std::size_t i = 0; i < m_items.size() && !full; ++i)
      if (!seen[i]) areas.push_back(m_items[i].bounds);  // removed or hidden
  }
  if (!full) {
    const PixelRect view{0, 0, width, height};
    // Changes outside the picture clip to nothing and are dropped, so they alone still give an
    // unchanged plan.
    for (PixelRect& a : areas) a = a.Intersected(view);
    std::erase_if(areas, [](const PixelRect& a) { return a.Empty(); });
    // Overlapping areas become one, so that no pixel is drawn twice.
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t i = 0; i < areas.size() && !merged; ++i)
        for (std::size_t j = i + 1; j < areas.size(); ++j)
          if (areas[i].Intersects(areas[j])) {
            // The union may reach an area that touched neither part: (0,0)-(10,10) and
            // (8,8)-(20,20) make (0,0)-(20,20), which now covers (12,0)-(18,5). So the search
            // starts over after each merge; it ends because each merge removes an area.
            areas[i] = areas[i].United(areas[j]);
            areas.erase(areas.begin() + std::ptrdiff_t(j));
            merged = true;
            break;
          }
    }
    long long pixels = 0;
    std::size_t redrawnFaces = 0;  // the faces of a visual once for each area it touches
    for (const PixelRect& a : areas) {
      // The areas no longer overlap, so the sum counts each pixel once.
      pixels += a.Area();
      for (const GlDrawItem& item : scene.items)
        if (item.bounds.Intersects(a)) redrawnFaces += item.geometry->FaceCount();
    }
    // Either cost can tip the balance: many pixels, or few pixels crossed by visuals with many
    // faces. A full redraw leaves the plan as it was set up, with all pixels counted.
    if (double(pixels) > kFullRedrawShare * double(all) || double(redrawnFaces) > enough) {
      full = true;
    } else {
      plan.kind = areas.empty() ? RedrawPlan::Kind::Unchanged : RedrawPlan::Kind::Partial;
      plan.areas = std::move(areas);
      plan.pixels = pixels;
    }
  }
  // Comes last because the comparison above reads the old items, and runs after a full redraw too,
  // so that the next picture has something to compare with.
  Remember(clear, scene);
  return plan;
}

}  // namespace rm
