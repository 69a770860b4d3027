// Keeps the GL buffers and textures made for scene objects and turns recorded clears and scenes
// into frames that a set of workers draws. RecordClear and RecordScene append commands to a
// target's list, uploading what they need. Execute then compares that list with the previous
// frame, hands the workers what has to be drawn, and reads the result into an image or leaves it
// for a window. A window's frame is still being drawn when Execute returns without reading back,
// so the methods that touch targets, commands or shared buffers call Settle first. Destroyed
// objects are only queued by id and freed later, with the context current.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/rm/GlContext.h"

#include <EGL/eglext.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rm/GlWindow.h"
#include "platform/rm/GlWorker.h"
#include "platform/rm/OverlayLayer.h"
#include "platform/rm/Light.h"

namespace rm {
namespace {

// Element r(row, c) goes to out[c * 4 + row], so r(2, 1) lands in out[6]; the translation fills
// the fourth column, out[12] to out[14].
void ToColumnMajor(const Affine& a, float out[16]) {
  for (int c = 0; c < 3; ++c) {
    out[c * 4 + 0] = float(a.r(0, c));
    out[c * 4 + 1] = float(a.r(1, c));
    out[c * 4 + 2] = float(a.r(2, c));
    out[c * 4 + 3] = 0;
  }
  out[12] = float(a.t.x);
  out[13] = float(a.t.y);
  out[14] = float(a.t.z);
  out[15] = 1;
}

// Red goes into the lowest byte and alpha is fixed at 255. Channels are clamped before rounding,
// so values outside 0 to 1 cannot spill into a neighbouring byte: (1, 0.5, 0) gives 255, 128 and
// 0, packed as 0xFF0080FF.
std::uint32_t PackColor(const Color& c) {
  auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (0xFFu << 24);
}

// Ambient lights are summed into one colour and take no slot. Other lights fill the slots in scene
// order.
GlLights Lights(const std::vector<SceneLight>& lights) {
  GlLights out{};
  for (const SceneLight& l : lights) {
    const Color c = l.light->GetColor();
    if (l.light->GetType() == LightType::Ambient) {
      out.ambient[0] += c.r, out.ambient[1] += c.g, out.ambient[2] += c.b;
      continue;
    }
    // Lights beyond the last slot are dropped, but the loop goes on, because an ambient light
    // further down the list still has to be added.
    if (out.count == kMaxGlLights) continue;
    const int i = out.count++;
    // The light shines along the z axis of its frame; normalising removes any scale in the world
    // transform.
    const Vec3 d = Normalized(l.world.r.Column(2));
    out.position[i * 4] = float(l.world.t.x), out.position[i * 4 + 1] = float(l.world.t.y);
    out.position[i * 4 + 2] = float(l.world.t.z);
    // The fourth component of the position carries the kind of light: 0 directional, 1 spot, 2 for
    // the rest.
    out.position[i * 4 + 3] = l.light->GetType() == LightType::Directional ? 0.0f
                              : l.light->GetType() == LightType::Spot      ? 1.0f
                                                                           : 2.0f;
    out.direction[i * 3] = float(d.x), out.direction[i * 3 + 1] = float(d.y), out.direction[i * 3 + 2] = float(d.z);
    out.color[i * 3] = c.r, out.color[i * 3 + 1] = c.g, out.color[i * 3 + 2] = c.b;
    // The outer angle is kept at least 0.0001 above the inner one, whatever the light says: umbra
    // 0.5 with penumbra 0.4 is used as 0.5 and 0.5001. The cosines are taken here once per light.
    const float umbra = l.light->GetUmbra(), penumbra = std::max(l.light->GetPenumbra(), umbra + 1e-4f);
    out.cone[i * 2] = std::cos(umbra), out.cone[i * 2 + 1] = std::cos(penumbra);
  }
  return out;
}

}  // namespace

// On success the new context is current on the calling thread and registered for object
// destruction, but it has no workers yet; StartWorkers must follow before targets are of use.
std::unique_ptr<GlContext> GlContext::Open(EGLDisplay display) {
  if (!eglBindAPI(EGL_OPENGL_API)) return nullptr;
  const EGLint attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // The context is made without a config and later bound without a surface. A display that
  // supports neither makes the creation or MakeCurrent fail, and Open gives nullptr.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return nullptr;
  // Owned from here on, so that each early return below destroys the EGL context through the
  // destructor.
  std::unique_ptr<GlContext> made(new GlContext(display, context));
  if (!made->MakeCurrent()) {
    return nullptr;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  made->m_renderer = renderer ? renderer : "";
  GLint size = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
  made->m_maxSize = size;
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  // A core profile no longer gives the extensions as one string, so they are asked for one by one.
  for (GLint i = 0; i < extensions; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (name && std::strcmp(name, "GL_ARB_copy_image") == 0) made->m_canCopyImages = true;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Image copying is a requirement, not an option: without the extension no context is handed out.
  // The same goes for an error raised by any of the GL calls above.
  if (!made->m_canCopyImages || glGetError() != GL_NO_ERROR) {
    return nullptr;
  }
  lifetime::AddListener(made.get());
  return made;
}

// Either the full number of workers runs afterwards or none does. A count of 0 or less becomes 1,
// so after success m_workers.front() exists, which the window paths rely on. Each worker is told
// its index and the total.
bool GlContext::StartWorkers(int count) {
  m_workers.clear();
  count = std::max(1, count);
  // Workers share this context's buffers and textures.
  for (int i = 0; i < count; ++i) {
    auto w = std::make_unique<GlWorker>(m_display, m_context, i, count);
    if (!w->Ok()) {
      m_workers.clear();
      return false;
    }
    m_workers.push_back(std::move(w));
  }
  return true;
}

GlContext::GlContext(EGLDisplay display, EGLContext context) : m_display(display), m_context(context) {}

// The listener goes first, so that no destroyed object is reported to a half-dismantled context,
// and the workers go before the context whose objects they share.
GlContext::~GlContext() {
  lifetime::RemoveListener(this);
  m_workers.clear();
  if (m_context != EGL_NO_CONTEXT) {
    // EGL puts off destroying a context while it is current, so it is released first.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
  }
}

// The bound API is per-thread state in EGL, so it is set again before switching. When the context
// is already current, nothing is done.
bool GlContext::MakeCurrent() {
  if (eglGetCurrentContext() == m_context) return true;
  if (!eglBindAPI(EGL_OPENGL_API)) return false;
  return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
}

// Makes no GL call, since the context need not be current here. The id waits under the mutex until
// FreeDeadObjects takes it.
void GlContext::ObjectDestroyed(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(m_deadMutex);
  m_dead.push_back(id);
}

// Needs this context current and no frame in flight; its callers run Settle and MakeCurrent before
// it. The list is swapped out so that the lock is not held during the GL calls.
void GlContext::FreeDeadObjects() {
  std::vector<std::uint64_t> dead;
  {
    std::lock_guard<std::mutex> lock(m_deadMutex);
    dead.swap(m_dead);
  }
  for (std::uint64_t id : dead) {
    if (auto it = m_meshes.find(id); it != m_meshes.end()) {
      glDeleteBuffers(1, &it->second.vertices);
      if (it->second.colors) glDeleteBuffers(1, &it->second.colors);
      m_meshes.erase(it);
      // The workers keep arrays of their own for this visual; the id stays listed until they have
      // been told to drop them.
      m_freed.push_back(id);
    }
    // A texture may have a scaled picture in both maps, one for stripes and one for windows, so
    // both are searched.
    for (auto* backgrounds : {&m_backgrounds, &m_windowBackgrounds})
      if (auto it = backgrounds->find(id); it != backgrounds->end()) {
        glDeleteTextures(1, &it->second.texture);
        backgrounds->erase(it);
      }
  }
}

// Ends the frame that Execute or ShowInWindow left with the workers: waits, fills in its times and
// empties its command list. Until then the workers read that list through a pointer, so it must
// not change. Without a frame in flight the call costs nothing.
void GlContext::Settle() {
  if (!m_inFlight) return;
  m_inFlight = false;
  for (auto& w : m_workers) w->Wait();
  if (m_inFlightTimes) {
    // The workers run side by side, so the slowest one counts: stripes drawn in 3, 5 and 4 ms give
    // 5. For a frame drawn by the first worker alone, only its times are looked at.
    m_inFlightTimes->draw = m_inFlightTimes->read = 0;
    for (std::size_t i = 0; i < (m_inFlightStripes ? m_workers.size() : 1); ++i) {
      m_inFlightTimes->draw = std::max(m_inFlightTimes->draw, m_workers[i]->DrawMs());
      m_inFlightTimes->read = std::max(m_inFlightTimes->read, m_workers[i]->ReadMs());
    }
  }
  m_inFlightTimes = nullptr;
  if (auto it = m_recorded.find(m_inFlightTarget); it != m_recorded.end()) it->second.clear();
  m_inFlightTarget = 0;
  // A window's frame is drawn by the first worker alone: the others drop the arrays
  // of the visuals freed meanwhile now (a frame of no target does only that), so
  // that the list does not grow with every frame.
  if (m_inFlightStripes) m_freed.clear();
  m_inFlightStripes = false;
  if (!m_freed.empty()) {
    GlWorker::Frame drop;
    drop.freed = &m_freed;
    for (std::size_t i = 1; i < m_workers.size(); ++i) m_workers[i]->Draw(drop);
    // The workers were given a pointer to m_freed, so it may be emptied only after these waits.
    for (std::size_t i = 1; i < m_workers.size(); ++i) m_workers[i]->Wait();
    m_freed.clear();
  }
}

// The requests go out to the whole set before the first wait, so that the workers can make their
// stripes at the same time.
void GlContext::MakeStripes(const RenderTarget& target) {
  for (auto& w : m_workers) w->CreateTarget(target.id, target.width, target.height, target.depth);
  for (auto& w : m_workers) w->Wait();
}

// Ids count upwards from 1 and are not handed out again, so state kept under an old id never meets
// a new target. A refused size leaves the caller's target as it was.
bool GlContext::CreateTarget(int width, int height, bool withDepth, RenderTarget& target) {
  if (width <= 0 || height <= 0 || width > m_maxSize || height > m_maxSize) return false;
  Settle();
  target = RenderTarget{m_nextTarget++, width, height, withDepth};
  MakeStripes(target);
  m_targets[target.id] = target;
  return true;
}

// Drops the state kept under the id, including the link to a window, and resets the caller's
// target to id 0, so that a second call does nothing.
void GlContext::DestroyTarget(RenderTarget& target) {
  if (!target.id) return;
  Settle();
  for (auto& w : m_workers) w->DestroyTarget(target.id);
  for (auto& w : m_workers) w->Wait();
  m_recorded.erase(target.id);
  m_kept.erase(target.id);
  m_targets.erase(target.id);
  m_windows.erase(target.id);
  target = RenderTarget{};
}

GlWindow* GlContext::AttachedWindow(const RenderTarget& target) const {
  auto it = m_windows.find(target.id);
  return it == m_windows.end() ? nullptr : it->second;
}

// With a shared image only the link is noted. Otherwise the stripes are given up and the first
// worker alone holds the target, backed by the window's surface. The map keeps a bare pointer, so
// the window must be detached before it is destroyed.
bool GlContext::AttachWindow(const RenderTarget& target, GlWindow& window) {
  if (!target.id || m_workers.empty()) return false;
  Settle();
  if (window.SharesImage()) {
    // The stripes stay: they are read into the window's image.
    m_windows[target.id] = &window;
    return true;
  }
  for (auto& w : m_workers) w->DestroyTarget(target.id);
  m_workers.front()->AttachWindow(target.id, window.Surface(), target.width, target.height);
  for (auto& w : m_workers) w->Wait();
  // Whether the surface was taken is known only after the wait. If it was not, the target gets
  // stripes again and no window is noted for it.
  if (!m_workers.front()->Holds(target.id)) {
    MakeStripes(target);
    return false;
  }
  m_windows[target.id] = &window;
  m_kept.erase(target.id);  // the window's first frame is drawn whole
  return true;
}

// One window may serve several targets, so the whole map is walked; erase returns the next entry,
// which keeps the loop valid.
void GlContext::DetachWindow(GlWindow& window) {
  Settle();
  for (auto it = m_windows.begin(); it != m_windows.end();) {
    if (it->second != &window) {
      ++it;
      continue;
    }
    const int id = it->first;
    it = m_windows.erase(it);
    if (window.SharesImage()) continue;
    m_workers.front()->DetachWindow(id);
    m_workers.front()->Wait();
    // The window gives only the id; size and depth come from the copy that CreateTarget stored.
    MakeStripes(m_targets[id]);
    // The new stripes hold no earlier frame, so the record of the last one is dropped and the next
    // frame is drawn whole.
    m_kept.erase(id);
  }
}

// Gives false for a target without a window. Without an overlay the frame is shown alone.
bool GlContext::ShowInWindow(const RenderTarget& target, OverlayLayer* overlay, bool overlayIsNew, QImage* capture) {
  GlWindow* window = AttachedWindow(target);
  if (window == nullptr) return false;
  if (window->SharesImage()) {
    // Each stripe must have reached the shared image before the window puts it on screen.
    Settle();
    return window->PutSharedImage(overlay, capture);
  }
  GlWorker::Show show;
  show.target = target.id;
  if (overlay) {
    show.overlay = &overlay->Image();
    show.drawn = overlay->Drawn();
    show.changed = overlay->TakeChanged();
    show.overlayIsNew = overlayIsNew;
  }
  show.capture = capture;
  // Queued behind the frame's drawing: one wait for both.
  m_workers.front()->ShowWindow(show);
  // Settle returns at once unless a frame is marked as in flight, so the mark is set here even if
  // Execute left none; the wait then covers the show as well.
  m_inFlight = true;
  Settle();
  return m_workers.front()->LastShowOk();
}

GLuint GlContext::ScaledBackgroundFor(const Texture& texture, int width, int height, bool forWindow) {
  ScaledBackground& e = (forWindow ? m_windowBackgrounds : m_backgrounds)[texture.Id()];
  const QImage& image = texture.Image();
  // The cache key changes when the picture's pixels do, so an altered picture is scaled and
  // uploaded again, as is one needed in another size.
  if (e.texture && e.imageKey == image.cacheKey() && e.width == width && e.height == height) return e.texture;
  if (e.texture) glDeleteTextures(1, &e.texture);
  const QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
  glGenTextures(1, &e.texture);
  glBindTexture(GL_TEXTURE_2D, e.texture);
  // Row length counts pixels, and RGB32 has four bytes each: 40 bytes per line are 10 pixels. It
  // is context state and is put back to 0 below.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(scaled.bytesPerLine() / 4));
  if (forWindow) {
    // Colours in their order, given blue first, so that the driver keeps
    // them as a window does; one texel per pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, scaled.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  } else {
    // Immutable storage with a single level is complete as it stands, so this branch sets no
    // filters.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    // Stored as its bytes come (blue first), which is how the framebuffers hold colours.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scaled.constBits());
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  e.imageKey = image.cacheKey();
  e.width = width;
  e.height = height;
  m_uploaded = true;
  return e.texture;
}

// Records only; the one GL work done here is preparing the background picture. The picture is used
// only when the target itself is cleared, and a window's version is made only if a window is
// attached at this moment.
void GlContext::RecordClear(const RenderTarget& target, int x, int y, int width, int height, bool clearTarget,
                            bool clearDepth, Color background, const Texture* image) {
  Settle();
  if (!MakeCurrent()) return;
  FreeDeadObjects();
  GlCommand c;
  c.clear = true;
  c.x = x, c.y = y, c.width = width, c.height = height;
  c.clearTarget = clearTarget;
  // A target without a depth buffer has nothing to clear, whatever the caller asks.
  c.clearDepth = clearDepth && target.depth;
  c.background = background;
  if (clearTarget && image && !image->Image().isNull()) {
    c.backgroundTexture = ScaledBackgroundFor(*image, width, height, false);
    if (AttachedWindow(target)) c.windowBackground = ScaledBackgroundFor(*image, width, height, true);
    c.backgroundId = image->Id();
    c.backgroundImage = image->Image().cacheKey();
  }
  m_recorded[target.id].push_back(std::move(c));
}

// Brings a visual's buffers up to date and uploads only what changed. Shared layout: 6 floats per
// vertex, position and normal. Expanded layout: 9 floats per face corner, position, normal and
// face normal. A cube of 8 vertices and 12 triangles takes 48 floats shared and 324 expanded.
const GlContext::MeshBuffers& GlContext::BuffersFor(std::uint64_t id, const DrawSnapshot& snap, bool flatShading) {
  MeshBuffers& b = m_meshes[id];
  const MeshGeometry& g = *snap.geometry;
  const std::size_t faces = g.FaceCount();
  // New geometry also counts as a colour change, because the face colours are valid only if there
  // is one for each face.
  const bool colorsChanged = b.colorVersion != snap.colorVersion || b.geometryVersion != snap.geometryVersion;
  if (colorsChanged) {
    b.uniformColor = true;
    b.color = snap.color;
    // A list of the wrong length is ignored in favour of the visual's single colour. If all faces
    // share one colour, the mesh counts as uniform and needs no colour buffer.
    if (snap.faceColors && snap.faceColors->size() == faces && faces) {
      b.color = (*snap.faceColors)[0];
      b.uniformColor =
          std::all_of(snap.faceColors->begin(), snap.faceColors->end(), [&](const Color& c) { return c == b.color; });
    }
  }
  // Vertices are shared between faces unless the faces need their own normals
  // (flat shading) or their own colours.
  const bool expanded = flatShading || !b.uniformColor;
  if (b.vertices && b.geometryVersion == snap.geometryVersion && b.expanded == expanded && !colorsChanged) return b;
  if (!b.vertices) glGenBuffers(1, &b.vertices);
  // A change of colour that leaves the layout alone skips this block and uploads only colours, if
  // any.
  if (b.geometryVersion != snap.geometryVersion || b.expanded != expanded) {
    if (expanded) {
      m_vertexScratch.resize(faces * 3 * 9);
      float* out = m_vertexScratch.data();
      for (std::size_t f = 0; f < faces; ++f) {
        const std::uint32_t* idx = &g.indices[f * 3];
        const float* p0 = &g.positions[idx[0] * 3];
        const float* p1 = &g.positions[idx[1] * 3];
        const float* p2 = &g.positions[idx[2] * 3];
        const Vec3 n = Normalized(Cross(Vec3(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]),
                                        Vec3(p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2])));
        for (int c = 0; c < 3; ++c) {
          std::memcpy(out, &g.positions[idx[c] * 3], 3 * sizeof(float));
          // Without given normals the face's own normal fills both slots.
          if (!g.normals.empty()) {
            std::memcpy(out + 3, &g.normals[idx[c] * 3], 3 * sizeof(float));
          } else {
            out[3] = float(n.x), out[4] = float(n.y), out[5] = float(n.z);
          }
          out[6] = float(n.x), out[7] = float(n.y), out[8] = float(n.z);
          out += 9;
        }
      }
    } else {
      const std::size_t vertices = g.VertexCount();
      m_vertexScratch.resize(vertices * 6);
      std::vector<Vec3> smooth;
      if (g.normals.empty()) {
        // No normals given: each vertex takes the mean of its faces'.
        smooth.assign(vertices, Vec3{});
        for (std::size_t f = 0; f < faces; ++f) {
          const std::uint32_t* idx = &g.indices[f * 3];
          const float* p0 = &g.positions[idx[0] * 3];
          const float* p1 = &g.positions[idx[1] * 3];
          const float* p2 = &g.positions[idx[2] * 3];
          // Left unnormalised on purpose of weight: the length is twice the triangle's area, so
          // large faces pull the sum more. Right triangles with legs of 1 and 2 add lengths 1 and
          // 4.
          const Vec3 n = Cross(Vec3(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]),
                               Vec3(p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]));
          for (int c = 0; c < 3; ++c) smooth[idx[c]] += n;
        }
      }
      for (std::size_t v = 0; v < vertices; ++v) {
        float* out = &m_vertexScratch[v * 6];
        std::memcpy(out, &g.positions[v * 3], 3 * sizeof(float));
        if (!g.normals.empty()) {
          std::memcpy(out + 3, &g.normals[v * 3], 3 * sizeof(float));
        } else {
          const Vec3 n = Normalized(smooth[v]);
          out[3] = float(n.x), out[4] = float(n.y), out[5] = float(n.z);
        }
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertexScratch.size() * sizeof(float)), m_vertexScratch.data(),
                 GL_STATIC_DRAW);
    b.bounds = g.Bounds();
  }
  if (expanded && !b.uniformColor) {
    if (!b.colors) glGenBuffers(1, &b.colors);
    m_colorScratch.resize(faces * 3);
    for (std::size_t f = 0; f < faces; ++f) {
      const std::uint32_t c = PackColor((*snap.faceColors)[f]);
      // The expanded layout has three corners per face, so the colour is repeated to keep both
      // buffers in step.
      m_colorScratch[f * 3] = m_colorScratch[f * 3 + 1] = m_colorScratch[f * 3 + 2] = c;
    }
    glBindBuffer(GL_ARRAY_BUFFER, b.colors);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_colorScratch.size() * 4), m_colorScratch.data(), GL_DYNAMIC_DRAW);
  } else if (b.colors) {
    glDeleteBuffers(1, &b.colors);
    b.colors = 0;
  }
  b.geometryVersion = snap.geometryVersion;
  b.colorVersion = snap.colorVersion;
  b.expanded = expanded;
  m_uploaded = true;
  return b;
}

// Takes down the scene as it is now: camera, lights and a draw item per visible visual go into one
// command, in the order of the visuals.
void GlContext::RecordScene(const RenderTarget& target, int x, int y, int width, int height,
                            const std::vector<SceneVisual>& visuals, const std::vector<SceneLight>& lights,
                            const CameraSetup& camera, DWORD quality) {
  Settle();
  if (!MakeCurrent()) return;
  FreeDeadObjects();
  GlCommand c;
  c.x = x, c.y = y, c.width = width, c.height = height;
  std::memcpy(c.viewProjection, camera.viewProjection, sizeof c.viewProjection);
  c.eye[0] = float(camera.eye.x), c.eye[1] = float(camera.eye.y), c.eye[2] = float(camera.eye.z);
  c.quality = quality;
  c.lights = Lights(lights);
  // Flat shading decides the vertex layout, so switching the quality rebuilds the buffers of
  // meshes that were shared before.
  const bool flat = (quality & kShadeMask) == kShadeFlat;
  const PixelRect viewport{x, y, x + width, y + height};
  DrawSnapshot snap;
  c.items.reserve(visuals.size());
  for (const SceneVisual& v : visuals) {
    if (!v.visual->Snapshot(snap) || !snap.drawn) continue;
    const MeshBuffers& b = BuffersFor(v.visual->Id(), snap, flat);
    GlDrawItem item;
    item.visualId = v.visual->Id();
    item.frameId = v.frame->Id();
    item.geometryVersion = snap.geometryVersion;
    item.colorVersion = snap.colorVersion;
    item.vertices = b.vertices;
    item.colors = b.colors;
    item.expanded = b.expanded;
    item.geometry = snap.geometry;
    item.color = b.color;
    item.material = snap.material;
    ToColumnMajor(v.world, item.model);
    // Rotation part only, column by column without padding: r(2, 1) lands in normal[5].
    for (int col = 0; col < 3; ++col)
      for (int r = 0; r < 3; ++r) item.normal[col * 3 + r] = float(v.world.r(r, col));
    item.bounds = ScreenBounds(c.viewProjection, item.model, b.bounds, viewport);
    c.items.push_back(std::move(item));
  }
  m_recorded[target.id].push_back(std::move(c));
}

// The image must match the target's size, be RGB32 and have unpadded rows; otherwise false is
// returned and the recorded commands stay. For a window without readBack it returns while the
// workers still draw, and Settle finishes the job.
bool GlContext::Execute(const RenderTarget& target, QImage& image, FrameTimes* times, bool reuse, bool readBack) {
  Settle();
  if (!MakeCurrent() || image.width() != target.width || image.height() != target.height ||
      image.format() != QImage::Format_RGB32 || image.bytesPerLine() != target.width * 4)
    return false;
  FreeDeadObjects();
  // What this context uploaded must be complete before other contexts use it.
  if (m_uploaded) {
    glFinish();
    m_uploaded = false;
  }
  // Static because the workers get a pointer to the command list and may read it after this method
  // has returned.
  static const std::vector<GlCommand> kNothing;
  static const std::vector<PixelRect> kNowhere;
  auto recorded = m_recorded.find(target.id);
  const std::vector<GlCommand>& commands = recorded == m_recorded.end() ? kNothing : recorded->second;
  Kept& kept = m_kept[target.id];
  GlWindow* window = AttachedWindow(target);
  const bool shared = window && window->SharesImage();
  if (window && !shared) reuse = false;  // the window's back buffer holds the last GDI layer too
  const RedrawPlan plan = kept.changes.Plan(target.width, target.height, target.depth, commands, reuse);
  // Pixels of the image that someone else drew on are read again.
  const bool imageTouched = readBack && !window && (!reuse || image.cacheKey() != kept.imageKey);
  FrameTimes t;
  t.full = plan.kind == RedrawPlan::Kind::Full;
  t.pixels = plan.pixels;
  // A window's shared image is read again even so: it holds the last GDI layer.
  if (plan.kind == RedrawPlan::Kind::Unchanged && !imageTouched && !shared) {
    // Nothing was drawn or read, so both times are 0; the commands are used up all the same.
    if (times) *times = t;
    if (recorded != m_recorded.end()) recorded->second.clear();
    return true;
  }
  // An image that a window still shows (it holds a copy) would be copied whole
  // before the frame is read into it; a frame read whole goes into a new one.
  const bool readWhole = readBack && (imageTouched || plan.kind == RedrawPlan::Kind::Full);
  if (readWhole && !window && !image.isDetached()) image = QImage(image.size(), image.format());
  GlWorker::Frame frame;
  frame.target = target.id;
  frame.commands = &commands;
  frame.pixels = image.bits();
  frame.bytesPerLine = static_cast<int>(image.bytesPerLine());
  frame.freed = &m_freed;
  // A null list stands for the whole target, an empty one for nothing to draw; a worker may still
  // have to read its stripe then.
  frame.areas = plan.kind == RedrawPlan::Kind::Full      ? nullptr
                : plan.kind == RedrawPlan::Kind::Partial ? &plan.areas
                                                         : &kNowhere;
  frame.readAll = imageTouched || plan.kind == RedrawPlan::Kind::Full;
  frame.read = readBack;
  if (window) {
    // Drawn while this thread goes on (Settle waits for it and clears its commands).
    if (shared) {
      // Every worker draws its stripe and reads it into the window's image.
      // That image holds the last GDI layer too: read whole.
      QImage& shown = window->SharedImage();
      frame.pixels = shown.bits();
      frame.bytesPerLine = static_cast<int>(shown.bytesPerLine());
      frame.readAll = true;
      frame.read = true;
      for (auto& w : m_workers) w->Draw(frame);
    } else {
      // Drawn whole by the first worker into the window's surface.
      frame.read = false;
      m_workers.front()->Draw(frame);
    }
    // The recorded list is not emptied on this path, as the workers are still reading it.
    m_inFlight = true;
    m_inFlightStripes = shared;
    // Settle writes the draw and read times through this pointer later, so the caller's FrameTimes
    // must live until then. What is stored below holds only the extent of the drawing.
    m_inFlightTimes = times;
    m_inFlightTarget = target.id;
    if (times) *times = t;
    kept.imageKey = 0;  // the back buffer's image was left as it was
    // ReadBack begins with Settle, so asking for the image here waits for the frame after all.
    return !readBack || ReadBack(target, image);
  }
  // A stripe that nothing reaches stays as it is: its worker is not woken.
  bool everyWorker = true;
  std::vector<GlWorker*> working;
  for (auto& w : m_workers) {
    // A worker is left out only if the drawing is limited to areas, none of them reaches its
    // stripe, and the image does not need a whole reading.
    if (frame.areas && (!frame.readAll || !readBack) && !w->Touches(target.height, *frame.areas)) {
      everyWorker = false;
      continue;
    }
    w->Draw(frame);
    working.push_back(w.get());
  }
  for (GlWorker* w : working) {
    w->Wait();
    t.draw = std::max(t.draw, w->DrawMs());
    t.read = std::max(t.read, w->ReadMs());
  }
  if (times) *times = t;
  // An image left behind the GPU is read whole next time.
  kept.imageKey = readBack ? image.cacheKey() : 0;
  // The workers left out drop the arrays of freed visuals another time.
  if (everyWorker) m_freed.clear();
  if (recorded != m_recorded.end()) recorded->second.clear();
  return true;
}

// Asks the workers to read what they hold of the target into one buffer; the image must meet the
// same conditions as in Execute.
bool GlContext::ReadBack(const RenderTarget& target, QImage& image) {
  Settle();
  if (image.width() != target.width || image.height() != target.height || image.format() != QImage::Format_RGB32 ||
      image.bytesPerLine() != target.width * 4)
    return false;
  unsigned char* pixels = image.bits();
  for (auto& w : m_workers) w->Read(target.id, pixels, static_cast<int>(image.bytesPerLine()));
  for (auto& w : m_workers) w->Wait();
  // Taken after bits(), which counts as a write and changes the key. With the key stored, the next
  // Execute can tell whether someone has drawn on the image since.
  m_kept[target.id].imageKey = image.cacheKey();
  return true;
}

}  // namespace rm
