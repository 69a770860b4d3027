// Runs a thread with its own GL context, sharing objects with the device's, that draws horizontal
// stripes of offscreen targets or a whole window. Public calls mostly queue a task with Post, and
// the thread runs the tasks in order; Wait returns once the queue is drained, and results, pixels
// and timings are to be read after that. A frame goes from DrawFrame through DrawArea for each
// area to DrawScene, which culls faces on the CPU and draws the rest. Areas and bounds are in
// target pixels with rows from the top, and Viewport and Scissor turn them into framebuffer rows.
// For a window, ShowWindow then lays the layer over the frame and swaps.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/rm/GlWorker.h"

#include <EGL/eglext.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/Trace.h"
#include "platform/rm/GlShaders.h"

namespace rm {
namespace {

GLuint Compile(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    OutputDebugString(std::string("shader compile failed: ") + log + "\n");
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The header goes in front of both sources. GLSL wants #version ahead of other code, so the mesh
// header starts with it, while the copy and picture shaders carry their own and get an empty
// header.
GLuint Link(const std::string& header, const char* vertex, const char* fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      OutputDebugString(std::string("shader link failed: ") + log + "\n");
      glDeleteProgram(program);
      program = 0;
    }
  }
  // A shader attached to a program is merely marked here and goes away with the program, so this
  // holds for success and failure alike.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// c = a * b, column-major 4x4.
void Multiply(const float* a, const float* b, float* c) {
  // The element at (row, col) lies at col * 4 + row, so index 12 is the x translation. The result
  // applies b first, then a. c must not overlap a or b, as they are still read while it is
  // written.
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[col * 4 + k];
      c[col * 4 + row] = s;
    }
}

}  // namespace

GlWorker::GlWorker(EGLDisplay display, EGLContext share, int index, int count) : m_index(index), m_count(count) {
  // The lock is held while the thread starts, and the wait releases it. The constructor returns
  // after Loop has tried to make its context and has stored the outcome in m_ok.
  std::unique_lock<std::mutex> lock(m_mutex);
  m_busy = true;
  m_thread = std::thread(&GlWorker::Loop, this, display, share);
  m_done.wait(lock, [this] { return !m_busy; });
}

GlWorker::~GlWorker() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A batch already taken by the thread still runs to its end, but tasks left in the queue are
    // dropped, as Loop tests m_stop before it takes more. Call Wait first if queued work matters.
    m_stop = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void GlWorker::Loop(EGLDisplay display, EGLContext share) {
  // The API binding belongs to the thread.
  m_display = display;
  if (eglBindAPI(EGL_OPENGL_API)) {
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Without a configuration, the context is not tied to one pixel format and can be made current
    // both with no surface and with window surfaces whose configuration is chosen later.
    m_context = eglCreateContext(display, EGL_NO_CONFIG_KHR, share, attributes);
    m_ok = m_context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) && Init();
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busy = false;
  }
  m_done.notify_all();
  for (;;) {
    std::vector<std::function<void()>> tasks;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
      if (m_stop) break;
      // The whole queue is taken at once and run unlocked, so Post does not block while a task
      // draws.
      tasks.swap(m_tasks);
    }
    for (auto& t : tasks) t();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // A task posted while the batch ran keeps the worker busy, so Wait does not return between
      // two batches.
      if (m_tasks.empty()) m_busy = false;
    }
    m_done.notify_all();
  }
  if (m_context != EGL_NO_CONTEXT) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, m_context);
  }
}

void GlWorker::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    // Set under the same lock as the push: a Wait that follows a Post cannot find the worker idle
    // before the task has run.
    m_busy = true;
  }
  m_wake.notify_one();
}

// Must not be called from a task: m_busy stays true while a task runs, so the thread would wait
// for itself.
void GlWorker::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [this] { return !m_busy; });
}

bool GlWorker::Init() {
  // One index buffer serves the whole worker; DrawScene refills it for each area it draws.
  glGenBuffers(1, &m_indexBuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // A driver that cannot compile the mesh shader is found when the device
  // starts, not at its first frame.
  return MeshProgram(false, true, GlLights{}) != nullptr && glGetError() == GL_NO_ERROR;
}

const GlWorker::Program* GlWorker::MeshProgram(bool flat, bool lighting, const GlLights& lights) {
  // One program per shading, lighting and kinds of lights, made when first asked for.
  const auto kindOf = [&](int i) { return static_cast<int>(lights.position[i * 4 + 3]); };
  // Bit 0 is flat shading, bit 1 lighting, bits 2 to 5 the number of lights, then two bits per
  // light for its kind. Smooth and lit with a directional (0) and a point light (2) gives 2 + (2
  // << 2) + (0 << 6) + (2 << 8) = 522. Eight lights end at bit 21. Without lighting the lights are
  // left out of the key, so unlit scenes share a program whatever their lights.
  std::uint32_t key = (flat ? 1u : 0u) | (lighting ? 2u : 0u);
  if (lighting) {
    key |= std::uint32_t(lights.count) << 2;
    for (int i = 0; i < lights.count; ++i) key |= std::uint32_t(kindOf(i) & 3) << (6 + 2 * i);
  }
  auto found = m_programs.find(key);
  // A program that failed to build stays in the map with id 0, so it is not compiled again for
  // each frame.
  if (found != m_programs.end()) return found->second.id ? &found->second : nullptr;
  Program& p = m_programs[key];
  std::string kinds;
  if (lighting)
    for (int i = 0; i < lights.count; ++i) kinds += (i ? ", " : "") + std::to_string(kindOf(i));
  std::string header = "#version 330 core\n";
  header += flat ? "#define SHADING flat\n#define NORMAL aFaceNormal\n" : "#define SHADING smooth\n#define NORMAL aNormal\n";
  header += std::string("#define LIGHTING ") + (lighting ? "1" : "0") + "\n";
  header += "#define LIGHT_COUNT " + std::to_string(lighting ? lights.count : 0) + "\n";
  // With the two lights of the key's example this reads "0, 2", the initialiser of the shader's
  // array. With no lights it is empty, and the shader skips the array altogether.
  header += "#define LIGHT_KINDS " + kinds + "\n";
  p.id = Link(header, shaders::kMeshVertex, shaders::kMeshFragment);
  if (!p.id) return nullptr;
  // A uniform the compiler dropped, such as uEye in an unlit program, gets location -1, which the
  // glUniform calls ignore. DrawScene can therefore set most of them without asking which variant
  // it has.
  p.model = glGetUniformLocation(p.id, "uModel");
  p.normalMatrix = glGetUniformLocation(p.id, "uNormalMatrix");
  p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
  p.ambient = glGetUniformLocation(p.id, "uAmbient");
  p.lightPos = glGetUniformLocation(p.id, "uLightPos");
  p.lightDir = glGetUniformLocation(p.id, "uLightDir");
  p.lightColor = glGetUniformLocation(p.id, "uLightColor");
  p.lightCone = glGetUniformLocation(p.id, "uLightCone");
  p.eye = glGetUniformLocation(p.id, "uEye");
  p.specular = glGetUniformLocation(p.id, "uSpecular");
  p.power = glGetUniformLocation(p.id, "uPower");
  p.emissive = glGetUniformLocation(p.id, "uEmissive");
  p.natural = glGetUniformLocation(p.id, "uNatural");
  return &p;
}

void GlWorker::CreateTarget(int id, int width, int height, bool depth) {
  Post([=, this] {
    Stripe s;
    s.width = width;
    // Multiplying before dividing makes neighbouring stripes meet exactly, without gap or overlap.
    // A height of 601 with two workers gives rows 0 to 299 and 300 to 600. A height of 1 leaves
    // worker 0 with no rows and worker 1 with the one row.
    s.first = height * m_index / m_count;
    s.rows = height * (m_index + 1) / m_count - s.first;
    if (s.rows > 0) {
      glGenFramebuffers(1, &s.framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
      glGenRenderbuffers(1, &s.color);
      glBindRenderbuffer(GL_RENDERBUFFER, s.color);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, s.rows);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
      if (depth) {
        glGenRenderbuffers(1, &s.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, s.rows);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth);
      }
      // Rows of -1 mark a target that could not be made. Like a stripe of 0 rows, it is passed
      // over in drawing and reading, and Holds answers false for it.
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) s.rows = -1;
    }
    m_stripes[id] = s;
  });
}

void GlWorker::DestroyTarget(int id) {
  Post([=, this] {
    auto it = m_stripes.find(id);
    if (it == m_stripes.end()) return;
    Stripe& s = it->second;
    if (s.surface) {
      if (s.overlay) glDeleteTextures(1, &s.overlay);
      // The surface must not stay current on this thread when its owner destroys it, since EGL
      // would keep it alive until it is released. The context stays current without a surface for
      // the offscreen targets.
      if (eglGetCurrentSurface(EGL_DRAW) == s.surface)
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
    }
    if (s.framebuffer) glDeleteFramebuffers(1, &s.framebuffer);
    if (s.color) glDeleteRenderbuffers(1, &s.color);
    if (s.depth) glDeleteRenderbuffers(1, &s.depth);
    m_stripes.erase(it);
  });
}

bool GlWorker::Touches(int height, const std::vector<PixelRect>& areas) const {
  // The same split as in CreateTarget, and it must stay so. It uses just the index and count, so
  // it needs no task. Both ranges are half-open: of 1080 rows, worker 1 of two has 540 to 1079,
  // and an area with top 500 and bottom 540 does not touch it.
  const int first = height * m_index / m_count, last = height * (m_index + 1) / m_count;
  return std::any_of(areas.begin(), areas.end(), [&](const PixelRect& a) { return a.top < last && a.bottom > first; });
}

void GlWorker::Read(int target, unsigned char* pixels, int bytesPerLine) {
  Post([=, this] {
    auto found = m_stripes.find(target);
    if (found == m_stripes.end() || found->second.rows <= 0) return;
    const Stripe& s = found->second;
    if (s.surface) {
      ReadWindow(s, pixels, bytesPerLine);
      return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
    glPixelStorei(GL_PACK_ROW_LENGTH, bytesPerLine / 4);
    // Workers write to separate rows of the same image, starting at their stripe's first row, so
    // they need no lock between them. The image has to outlive the task.
    glReadPixels(0, 0, s.width, s.rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels + std::size_t(s.first) * bytesPerLine);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  });
}

void GlWorker::AttachWindow(int target, EGLSurface surface, int width, int height) {
  // Queued ahead of the task below, so an offscreen stripe or an earlier window under the same id
  // is released before the new entry replaces it.
  DestroyTarget(target);
  Post([=, this] {
    Stripe s;
    s.surface = surface;
    s.width = width;
    s.rows = height;
    // The swap interval below applies to the surface current on this thread, so binding has to
    // come first. The stripe takes the full height of the window, not this worker's share.
    if (!Bind(s)) s.rows = -1;
    // Frames follow each other as fast as they are made, as copies to the
    // screen did; the frame stays in the back buffer after the swap, for a
    // read-back.
    eglSwapInterval(m_display, 0);
    m_stripes[target] = s;
  });
}

void GlWorker::DetachWindow(int target) { DestroyTarget(target); }

// Clip control and the framebuffer binding are state of the context, which windows and offscreen
// targets take turns in, so they are set on each call, while the costlier eglMakeCurrent is
// skipped when the surface is already current.
bool GlWorker::Bind(const Stripe& s) {
  if (s.surface) {
    if (eglGetCurrentSurface(EGL_DRAW) != s.surface) {
      if (!eglMakeCurrent(m_display, s.surface, s.surface, m_context)) return false;
      // A context first made current without a surface draws into no buffer
      // of a window until told.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDrawBuffer(GL_BACK);
      glReadBuffer(GL_BACK);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A window's rows run from the bottom: turned over, the scene lands the
    // right way up, and faces keep their sides.
    glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    return true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
  glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  return true;
}

void GlWorker::Viewport(const Stripe& s, int x, int y, int width, int height) {
  // In a window 600 rows high, a viewport at y 100 and 200 high starts at GL row 600 - 300 = 300.
  // Offscreen, row 0 of the framebuffer is the stripe's top row: in a stripe starting at 540, a
  // viewport at y 0 goes to -540, so its rows from 540 on land in the framebuffer.
  if (s.surface)
    glViewport(x, s.rows - (y + height), width, height);
  else
    glViewport(x, y - s.first, width, height);
}

void GlWorker::Scissor(const Stripe& s, const PixelRect& r) {
  if (s.surface)
    glScissor(r.left, s.rows - r.bottom, r.right - r.left, r.bottom - r.top);
  else
    glScissor(r.left, r.top - s.first, r.right - r.left, r.bottom - r.top);
}

bool GlWorker::MakeCopyProgram() {
  if (m_copyProgram) return true;
  m_copyProgram = Link("", shaders::kCopyVertex, shaders::kCopyFragment);
  if (!m_copyProgram) return false;
  m_copyTexture = glGetUniformLocation(m_copyProgram, "uTexture");
  m_copyOrigin = glGetUniformLocation(m_copyProgram, "uOrigin");
  m_copyHeight = glGetUniformLocation(m_copyProgram, "uHeight");
  m_copySwapped = glGetUniformLocation(m_copyProgram, "uSwapped");
  // The vertex shaders make their triangle from gl_VertexID alone, but a core profile still
  // refuses to draw without a vertex array bound. This empty one serves the picture program too.
  glGenVertexArrays(1, &m_copyArrays);
  return true;
}

// Copies texels one to one into the part r of the window; (x, y) is where the texture's top-left
// texel lies in the frame. In a window 600 rows high, the top row has fragment y 599, so with y 0
// it fetches texel row 600 - 1 - 599 = 0.
void GlWorker::CopyTexture(const Stripe& s, GLuint texture, int x, int y, const PixelRect& r, bool swapped) {
  if (!MakeCopyProgram()) return;
  // The viewport covers the whole target and the scissor cuts out r, so the caller must have the
  // scissor test on, and must set its own viewport again afterwards.
  glViewport(0, 0, s.width, s.rows);
  Scissor(s, r);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(m_copyProgram);
  glBindVertexArray(m_copyArrays);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(m_copyTexture, 0);
  glUniform2i(m_copyOrigin, x, y);
  glUniform1i(m_copyHeight, s.rows);
  glUniform1i(m_copySwapped, swapped ? 1 : 0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlWorker::BlitBackground(const Stripe& s, const GlCommand& c, const PixelRect& r) {
  if (!m_pictureProgram) {
    m_pictureProgram = Link("", shaders::kPictureVertex, shaders::kPictureFragment);
    if (!m_pictureProgram) return;
    m_pictureTexture = glGetUniformLocation(m_pictureProgram, "uTexture");
    if (!MakeCopyProgram()) return;
  }
  // The viewport of the clear, turned over as the scene is: texel rows from the top.
  Viewport(s, c.x, c.y, c.width, c.height);
  Scissor(s, r);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // A software rasteriser copies a picture over the whole window fastest unclipped.
  const bool whole = r == PixelRect{0, 0, s.width, s.rows};
  // r is already cut to the command's viewport, so if it equals the window, the viewport covers
  // the window as well and nothing is drawn beyond r. The test is switched on again below because
  // DrawArea's later clears depend on it.
  if (whole) glDisable(GL_SCISSOR_TEST);
  glUseProgram(m_pictureProgram);
  glBindVertexArray(m_copyArrays);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, c.windowBackground);
  glUniform1i(m_pictureTexture, 0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  if (whole) glEnable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlWorker::ReadWindow(const Stripe& s, unsigned char* pixels, int bytesPerLine) {
  if (!Bind(s)) return;
  // Read into a buffer of its own because GL delivers the bottom row first: of three rows, buffer
  // row 2 becomes image row 0. The buffer is tightly packed, which relies on other readers setting
  // the pack row length back to 0. The row count must be positive, as the callers check.
  std::vector<unsigned char> rows(std::size_t(s.width) * s.rows * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Colours in their own order, read blue first: the byte order of an RGB32 image.
  glReadPixels(0, 0, s.width, s.rows, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  for (int y = 0; y < s.rows; ++y)
    std::memcpy(pixels + std::size_t(y) * bytesPerLine, rows.data() + std::size_t(s.rows - 1 - y) * s.width * 4,
                std::size_t(s.width) * 4);
}

void GlWorker::ShowWindow(const Show& show) {
  Post([show, this] {
    // Cleared first, so that the early returns below count as failures.
    m_showOk = false;
    auto found = m_stripes.find(show.target);
    if (found == m_stripes.end() || !found->second.surface || found->second.rows <= 0) return;
    Stripe& s = found->second;
    if (!Bind(s)) return;
    if (show.overlay) {
      const QImage& image = *show.overlay;
      // The row length is given in pixels of 4 bytes. With it set, the changed part can be
      // uploaded straight out of the full image, GL stepping over the rest of each row.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.bytesPerLine() / 4));
      if (!s.overlay || show.overlayIsNew) {
        if (s.overlay) glDeleteTextures(1, &s.overlay);
        glGenTextures(1, &s.overlay);
        glBindTexture(GL_TEXTURE_2D, s.overlay);
        // Storage made this way has a fixed size, so a layer for a new surface gets a new texture
        // instead of a resized one.
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, s.width, s.rows);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s.width, s.rows, GL_BGRA, GL_UNSIGNED_BYTE, image.constBits());
      } else if (const PixelRect& r = show.changed; !r.Empty()) {
        glBindTexture(GL_TEXTURE_2D, s.overlay);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, GL_BGRA,
                        GL_UNSIGNED_BYTE, image.constScanLine(r.top) + std::size_t(r.left) * 4);
      }
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      // changed is what differs from the texture, drawn is where the layer shows. The frame
      // beneath may be new even when the layer is not, so the blending does not depend on an
      // upload.
      if (!show.drawn.Empty()) {
        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
        CopyTexture(s, s.overlay, 0, 0, show.drawn, false);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
      }
    }
    if (show.capture) {
      *show.capture = QImage(s.width, s.rows, QImage::Format_RGB32);
      // Read after the layer is blended in and before the swap, so the capture holds what the
      // window is about to show.
      ReadWindow(s, show.capture->bits(), static_cast<int>(show.capture->bytesPerLine()));
    }
    // glGetError also reports an error left by an earlier call on this context, such as one made
    // while drawing the frame, so that too makes the show fail.
    m_showOk = eglSwapBuffers(m_display, s.surface) == EGL_TRUE && glGetError() == GL_NO_ERROR;
  });
}

bool GlWorker::Holds(int target) const {
  // Looks into the worker's map on the calling thread without a lock, so the worker has to be
  // idle: call Wait first.
  auto found = m_stripes.find(target);
  return found != m_stripes.end() && found->second.rows > 0;
}

void GlWorker::Draw(const Frame& frame) {
  // The frame is copied into the task, but its commands, areas, freed ids and pixels are reached
  // through it and must stay valid and unchanged until Wait returns.
  Post([frame, this] { DrawFrame(frame); });
}

// Vertex arrays are not shared between contexts, so each worker keeps its own per visual. They are
// set up again when the visual's buffers or vertex layout change. The result may not be bound, as
// the early return skips that.
GLuint GlWorker::ArraysFor(const GlDrawItem& item) {
  Arrays& a = m_arrays[item.visualId];
  const ArrayKey key{item.vertices, item.colors, item.expanded};
  if (a.vao && a.key == key) return a.vao;
  if (!a.vao) glGenVertexArrays(1, &a.vao);
  glBindVertexArray(a.vao);
  glBindBuffer(GL_ARRAY_BUFFER, item.vertices);
  // An expanded vertex holds position, normal and face normal: 9 floats, 36 bytes. A plain one
  // holds position and normal in 24 bytes, and the face normal input is pointed at the same
  // normal, so the flat shader works with either layout.
  const GLsizei stride = (item.expanded ? 9 : 6) * sizeof(float);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>((item.expanded ? 6 : 3) * sizeof(float)));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  if (item.colors) {
    glBindBuffer(GL_ARRAY_BUFFER, item.colors);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
    glEnableVertexAttribArray(3);
  } else {
    // With the array off, the shader reads the constant colour that DrawScene sets with
    // glVertexAttrib4f. That constant belongs to the context, not to the vertex array, and so is
    // set for each such item.
    glDisableVertexAttribArray(3);
  }
  // The index buffer binding is stored in the vertex array, unlike the array buffer binding, which
  // the attribute pointers pick up when they are set.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
  a.key = key;
  return a.vao;
}

// Appends to m_indices the faces of the item that face the viewer and may touch clip, and returns
// the number of indices added. It works on the geometry's own positions, so expanded and plain
// items are tested alike.
std::size_t GlWorker::Cull(const GlCommand& c, const GlDrawItem& item, const PixelRect& clip) {
  if (!item.bounds.Intersects(clip)) return 0;
  const MeshGeometry& g = *item.geometry;
  float mvp[16];
  Multiply(c.viewProjection, item.model, mvp);
  const std::size_t vertices = g.VertexCount();
  m_window.resize(vertices * 3);
  const float halfW = c.width * 0.5f, halfH = c.height * 0.5f;
  for (std::size_t v = 0; v < vertices; ++v) {
    const float* p = &g.positions[v * 3];
    const float x = mvp[0] * p[0] + mvp[4] * p[1] + mvp[8] * p[2] + mvp[12];
    const float y = mvp[1] * p[0] + mvp[5] * p[1] + mvp[9] * p[2] + mvp[13];
    const float w = mvp[3] * p[0] + mvp[7] * p[1] + mvp[11] * p[2] + mvp[15];
    float* out = &m_window[v * 3];
    out[2] = w;
    // Stored per vertex are x, y and w. At or behind the eye the division means nothing, so x and
    // y are left unset, and the face test below looks at w before it reads them. With a viewport
    // at 0 and 800 wide, x / w of -1, 0 and 1 gives 0, 400 and 800.
    if (w > 1e-6f) {
      out[0] = c.x + (x / w + 1) * halfW;
      out[1] = c.y + (y / w + 1) * halfH;  // rows from the top: the projection turned y over
    }
  }
  const std::size_t before = m_indices.size();
  const float left = float(clip.left), right = float(clip.right), top = float(clip.top), bottom = float(clip.bottom);
  for (std::size_t f = 0, faces = g.FaceCount(); f < faces; ++f) {
    const std::uint32_t* idx = &g.indices[f * 3];
    const float* a = &m_window[idx[0] * 3];
    const float* b = &m_window[idx[1] * 3];
    const float* d = &m_window[idx[2] * 3];
    // A face with a corner at or behind the eye is kept untested; GL clips it correctly.
    if (a[2] > 1e-6f && b[2] > 1e-6f && d[2] > 1e-6f) {
      // Counter-clockwise in window co-ordinates is front-facing, as GL decides.
      if ((b[0] - a[0]) * (d[1] - a[1]) - (d[0] - a[0]) * (b[1] - a[1]) <= 0) continue;
      // A face is dropped when it lies wholly beyond one side of clip, with a pixel of slack for
      // rounding. A face may pass and still miss clip; that costs time, and the scissor keeps it
      // out.
      if (std::max({a[1], b[1], d[1]}) < top - 1 || std::min({a[1], b[1], d[1]}) > bottom + 1) continue;
      if (std::max({a[0], b[0], d[0]}) < left - 1 || std::min({a[0], b[0], d[0]}) > right + 1) continue;
    }
    if (item.expanded) {
      // Expanded buffers hold three vertices of their own per face in face order, so face 5 uses
      // vertices 15, 16 and 17, whatever the geometry's indices say.
      const auto base = static_cast<std::uint32_t>(f * 3);
      m_indices.insert(m_indices.end(), {base, base + 1, base + 2});
    } else {
      m_indices.insert(m_indices.end(), idx, idx + 3);
    }
  }
  return m_indices.size() - before;
}

void GlWorker::DrawScene(const GlCommand& c, const PixelRect& clip, bool natural) {
  const bool flat = (c.quality & kShadeMask) == kShadeFlat;
  const bool lighting = (c.quality & kLightMask) == kLightOn;
  const Program* program = MeshProgram(flat, lighting, c.lights);
  if (!program) return;
  const Program& p = *program;
  m_indices.clear();
  std::vector<std::pair<std::size_t, std::size_t>> ranges(c.items.size());
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    const std::size_t start = m_indices.size();
    // The start and number of this item's indices in the common list, so that one upload serves
    // the whole scene. An item with nothing visible gets a count of 0 and is skipped below.
    ranges[i] = {start, Cull(c, c.items[i], clip)};
  }
  if (m_indices.empty()) return;
  glUseProgram(p.id);
  glUniform1i(p.natural, natural ? 1 : 0);
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, c.viewProjection);
  glUniform3fv(p.eye, 1, c.eye);
  glUniform3fv(p.ambient, 1, c.lights.ambient);
  // Just the lights in use are uploaded, matching the LIGHT_COUNT the program was built with.
  if (lighting && c.lights.count) {
    glUniform4fv(p.lightPos, c.lights.count, c.lights.position);
    glUniform3fv(p.lightDir, c.lights.count, c.lights.direction);
    glUniform3fv(p.lightColor, c.lights.count, c.lights.color);
    glUniform2fv(p.lightCone, c.lights.count, c.lights.cone);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);  // clockwise faces, seen through the turned-over projection
  switch (c.quality & kFillMask) {
    case kFillWireframe:
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      break;
    case kFillPoints:
      glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
      break;
    default:
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      break;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * 4), m_indices.data(), GL_STREAM_DRAW);
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    if (!ranges[i].second) continue;
    const GlDrawItem& item = c.items[i];
    glBindVertexArray(ArraysFor(item));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    if (!item.colors) glVertexAttrib4f(3, item.color.r, item.color.g, item.color.b, 1.0f);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, item.model);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, item.normal);
    const MaterialParams& m = item.material;
    glUniform3f(p.specular, m.specular.r, m.specular.g, m.specular.b);
    glUniform1f(p.power, m.power);
    glUniform3f(p.emissive, m.emissive.r, m.emissive.g, m.emissive.b);
    // The offset is in bytes: a range starting at index 300 begins at byte 1200.
    glDrawElements(GL_TRIANGLES, GLsizei(ranges[i].second), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(ranges[i].first * 4));
  }
  glBindVertexArray(0);
  // The copy and picture triangles rely on filled polygons; left on lines or points, they would no
  // longer cover their area.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Runs the frame's commands in order, cut to one area. Pass::All does everything at once;
// otherwise Copies handles the clears with a background picture, and Draws does the rest.
void GlWorker::DrawArea(const Frame& frame, const Stripe& s, const PixelRect& area, Pass pass) {
  for (const GlCommand& c : *frame.commands) {
    const bool copies = c.clear && c.backgroundTexture;
    // A background clear that also clears depth comes up again in the Draws pass, because its
    // depth part is held back from the Copies pass.
    if ((pass == Pass::Copies && !copies) || (pass == Pass::Draws && copies && !c.clearDepth)) continue;
    const PixelRect r = area.Intersected({c.x, c.y, c.x + c.width, c.y + c.height});
    if (r.Empty()) continue;
    // The whole viewport's projection, placed so that this stripe's rows land
    // in this framebuffer.
    Viewport(s, c.x, c.y, c.width, c.height);
    Scissor(s, r);
    if (c.clear) {
      GLbitfield mask = 0;
      if (c.clearDepth && pass != Pass::Copies) {
        // glClear obeys the depth mask, so with writing off it would leave the old depth values.
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
      }
      if (copies && s.surface) {
        if (c.windowBackground) {
          BlitBackground(s, c, r);
        } else {
          CopyTexture(s, c.backgroundTexture, c.x, c.y, r, true);
          Viewport(s, c.x, c.y, c.width, c.height);
        }
      } else if (copies) {
        // The image copy ignores viewport and scissor, so the exact rectangle is given. With the
        // viewport at y 20 and a stripe starting at row 540, r.top 540 takes texel row 520 to
        // renderbuffer row 0.
        if (pass != Pass::Draws)
          glCopyImageSubData(c.backgroundTexture, GL_TEXTURE_2D, 0, r.left - c.x, r.top - c.y, 0, s.color,
                             GL_RENDERBUFFER, 0, r.left, r.top - s.first, 0, r.right - r.left, r.bottom - r.top, 1);
      } else if (c.clearTarget && s.surface) {
        glClearColor(c.background.r, c.background.g, c.background.b, 1.0f);
        mask |= GL_COLOR_BUFFER_BIT;
      } else if (c.clearTarget) {
        glClearColor(c.background.b, c.background.g, c.background.r, 1.0f);  // swapped like every colour
        mask |= GL_COLOR_BUFFER_BIT;
      }
      // The clear obeys the scissor, so it stays inside r even where the viewport is larger.
      if (mask) glClear(mask);
    } else {
      DrawScene(c, r, s.surface != EGL_NO_SURFACE);
    }
  }
}

void GlWorker::DrawFrame(const Frame& frame) {
  const auto start = std::chrono::steady_clock::now();
  m_drawMs = m_readMs = 0;
  // Done before the stripe is looked up, so that vertex arrays of freed visuals go away even if
  // this worker has no rows of the target.
  for (std::uint64_t id : *frame.freed) {
    auto it = m_arrays.find(id);
    if (it == m_arrays.end()) continue;
    glDeleteVertexArrays(1, &it->second.vao);
    m_arrays.erase(it);
  }
  auto found = m_stripes.find(frame.target);
  if (found == m_stripes.end() || found->second.rows <= 0) return;
  const Stripe& s = found->second;
  // In target pixels like the areas, so the two can be intersected directly.
  const PixelRect stripe{0, s.first, s.width, s.first + s.rows};
  if (!Bind(s)) return;
  glEnable(GL_SCISSOR_TEST);
  // Without a list of areas the whole stripe is drawn in a single pass.
  if (!frame.areas) {
    DrawArea(frame, s, stripe, Pass::All);
  } else {
    // A copy waits for the drawing queued before it: copies first, then draws.
    for (Pass pass : {Pass::Copies, Pass::Draws})
      for (const PixelRect& a : *frame.areas)
        if (const PixelRect r = a.Intersected(stripe); !r.Empty()) DrawArea(frame, s, r, pass);
  }
  glDisable(GL_SCISSOR_TEST);
  // A window's frame is finished by its swap, with what is laid over it.
  if (s.surface) {
    m_drawMs = MsSince(start);
    return;
  }
  // Waits for the drawing itself, so that m_drawMs covers it and m_readMs measures the read-back
  // alone.
  glFinish();
  m_drawMs = MsSince(start);
  if (!frame.read) return;
  const auto read = std::chrono::steady_clock::now();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
  if (frame.readAll || !frame.areas) {
    // No row length is set here, so rows are written width * 4 bytes apart, which bytesPerLine has
    // to equal. The branch below sets it, as its areas are narrower than the image.
    glReadPixels(0, 0, s.width, s.rows, GL_RGBA, GL_UNSIGNED_BYTE,
                 frame.pixels + std::size_t(s.first) * frame.bytesPerLine);
  } else {
    glPixelStorei(GL_PACK_ROW_LENGTH, frame.bytesPerLine / 4);
    for (const PixelRect& a : *frame.areas) {
      const PixelRect r = a.Intersected(stripe);
      if (r.Empty()) continue;
      glReadPixels(r.left, r.top - s.first, r.right - r.left, r.bottom - r.top, GL_RGBA, GL_UNSIGNED_BYTE,
                   frame.pixels + std::size_t(r.top) * frame.bytesPerLine + std::size_t(r.left) * 4);
    }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  }
  m_readMs = MsSince(read);
}

}  // namespace rm
