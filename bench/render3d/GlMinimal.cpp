// Draws one baked triangle list with plain OpenGL 3.3 through EGL and times each frame.
// WorldTriangles flattens a scene into nine floats per corner; a start function then opens a
// context through Open, and Prepare uploads the list and sets camera and state. Frame relies on
// that state staying bound in the context and only draws and delivers: m_surface selects the swap,
// otherwise m_shared the shared image, otherwise m_pixels the read-back. SetPicture works on the
// current context, so it must follow a successful start. The macro has to precede the GL headers,
// which declare the newer functions only when it is set.
#define GL_GLEXT_PROTOTYPES 1
#include "bench/render3d/GlMinimal.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>

#include "platform/rm/SceneWalk.h"
#include "platform/rm/X11SharedImage.h"

namespace bench {
namespace {

// Lights each corner, not each pixel. Positions and normals arrive in world co-ordinates, so no
// model matrix is needed. A normal facing the light gives 0.4 + 0.75 = 1.15 times the colour,
// which min cuts back to 1. Locations 0, 1 and 2 must match the attribute loop in Prepare.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec3 vColor;
void main() {
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
  vec3 l = normalize(vec3(-1.0, 1.0, -1.0));
  vec3 n = normalize(aNormal);
  float nl = max(dot(n, l), 0.0);
  vec3 h = normalize(l + normalize(uEye - aPosition));
  float spec = nl > 0.0 ? pow(max(dot(n, h), 0.0), 5.0) : 0.0;
  vColor = min(aColor * (0.4 + 0.75 * nl) + vec3(0.2) * 0.75 * spec, vec3(1.0));
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

GLuint Compile(GLenum type, const char* text) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  return ok ? shader : 0;
}

// A program of the two shaders, or 0.
GLuint Link(const char* vertex, const char* fragment) {
  // Either shader may come back as 0; the program is then never created and the caller gets 0.
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  // A shader attached to a program is only marked here and lives on until the program is deleted,
  // so the linked program stays usable.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

}  // namespace

// Each triangle becomes 27 floats: three corners of position, normal and colour. Indices are
// resolved here and shared vertices repeated, which lets neighbouring faces differ in colour and
// lets Frame draw without an index buffer.
std::vector<float> WorldTriangles(const rm::Frame* root) {
  std::vector<rm::SceneVisual> visuals;
  rm::CollectScene(root, &visuals, nullptr);
  std::vector<float> out;
  rm::DrawSnapshot snap;
  for (const rm::SceneVisual& v : visuals) {
    // Must come before the geometry is dereferenced: a visual without a snapshot, or one not
    // drawn, adds nothing.
    if (!v.visual->Snapshot(snap) || !snap.drawn) continue;
    const rm::MeshGeometry& g = *snap.geometry;
    for (std::size_t f = 0; f < g.FaceCount(); ++f) {
      // A colour list shorter than the faces is allowed: with 10 colours and 12 faces, faces 10
      // and 11 take the visual's own colour.
      const rm::Color c = snap.faceColors && f < snap.faceColors->size() ? (*snap.faceColors)[f] : snap.color;
      for (int k = 0; k < 3; ++k) {
        // Corner 1 of face 2 reads index entry 7; if that holds vertex 5, its position is floats
        // 15 to 17.
        const std::uint32_t i = g.indices[f * 3 + k];
        const rm::Vec3 p = v.world.Apply(rm::Vec3(g.positions[i * 3], g.positions[i * 3 + 1], g.positions[i * 3 + 2]));
        // Normals are turned by r alone, since a translation must not move a direction; the shader
        // restores unit length. Geometry without normals gets one pointing along -z, towards the
        // camera's side.
        const rm::Vec3 n = g.normals.empty()
                               ? rm::Vec3(0, 0, -1)
                               : v.world.r * rm::Vec3(g.normals[i * 3], g.normals[i * 3 + 1], g.normals[i * 3 + 2]);
        for (double x : {p.x, p.y, p.z, n.x, n.y, n.z}) out.push_back(float(x));
        out.insert(out.end(), {c.r, c.g, c.b});
      }
    }
  }
  return out;
}

GlMinimal::~GlMinimal() {
  // The context is stored as soon as it exists, so a start that failed later is still released
  // here. Names never generated are 0, which the GL delete calls ignore.
  if (!m_context) return;
  auto display = static_cast<EGLDisplay>(m_display);
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_context));
  glDeleteProgram(m_program);
  glDeleteBuffers(1, &m_buffer);
  glDeleteVertexArrays(1, &m_vao);
  glDeleteFramebuffers(1, &m_pictureFramebuffer);
  glDeleteTextures(1, &m_picture);
  glDeleteRenderbuffers(1, &m_color);
  glDeleteRenderbuffers(1, &m_depth);
  glDeleteFramebuffers(1, &m_framebuffer);
  // A context that is still current would only be marked for destruction, so it is released first.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (m_surface) eglDestroySurface(display, static_cast<EGLSurface>(m_surface));
  eglDestroyContext(display, static_cast<EGLContext>(m_context));
}

bool GlMinimal::Start(int width, int height, const std::vector<float>& triangles) {
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) return false;
  // Window 0 makes Open skip the surface. There is then no default framebuffer to draw to, hence
  // the one built below, which stays bound for the frames.
  if (!Open(getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), 0)) return false;
  glGenFramebuffers(1, &m_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glGenRenderbuffers(1, &m_color);
  glBindRenderbuffer(GL_RENDERBUFFER, m_color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
  glGenRenderbuffers(1, &m_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  return Prepare(width, height, triangles);
}

bool GlMinimal::StartShared(xcb_connection_t* connection, unsigned long window, int width, int height,
                            const std::vector<float>& triangles) {
  // Setting m_shared is what sends Frame's read-back into the shared image; without an image the
  // start fails before any GL work.
  m_shared = rm::X11SharedImage::Open(connection, static_cast<std::uint32_t>(window), width, height);
  return m_shared && Start(width, height, triangles);
}

bool GlMinimal::StartInWindow(void* x11Display, unsigned long window, int width, int height,
                              const std::vector<float>& triangles) {
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay || !x11Display) return false;
  // m_framebuffer stays 0 on this path, which GL takes as the window's own framebuffer, so the
  // bindings in Frame work unchanged.
  return Open(getDisplay(EGL_PLATFORM_X11_KHR, x11Display, nullptr), window) && Prepare(width, height, triangles);
}

bool GlMinimal::Open(void* display_, unsigned long window) {
  auto display = static_cast<EGLDisplay>(display_);
  // EGL creates OpenGL ES contexts unless told otherwise, so the API must be bound before
  // eglCreateContext.
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
    return false;
  const EGLint attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // Created without a config, so the context is not tied to one before the window has accepted a
  // config below.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return false;
  m_display = display;
  m_context = context;
  EGLSurface surface = EGL_NO_SURFACE;
  if (window) {
    // A window surface with a 16-bit depth buffer, as the engine's targets have.
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                             EGL_GREEN_SIZE,   8,              EGL_BLUE_SIZE,       8,              EGL_DEPTH_SIZE, 16,
                             EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, configs, 64, &count)) return false;
    // A config can match the wanted sizes and still not suit the window's visual, so each is tried
    // until one yields a surface. The platform call takes a pointer to the X11 window id, not the
    // id itself.
    for (EGLint i = 0; i < count && surface == EGL_NO_SURFACE; ++i)
      surface = eglCreatePlatformWindowSurface(display, configs[i], &window, nullptr);
    if (surface == EGL_NO_SURFACE) return false;
    m_surface = surface;
  }
  if (!eglMakeCurrent(display, surface, surface, context)) return false;
  // With an interval of 0 the swap does not wait for the display's refresh, which would otherwise
  // be counted in Frame's time.
  if (window) eglSwapInterval(display, 0);
  return true;
}

bool GlMinimal::Prepare(int width, int height, const std::vector<float>& triangles) {
  m_width = width;
  m_height = height;
  m_program = Link(kVertex, kFragment);
  if (!m_program) return false;
  glUseProgram(m_program);
  // The engine's camera: at (0, 0, -55) looking along +z, field 0.5 on the
  // larger side at the front plane 1, back plane 5000.
  const float larger = float(std::max(width, height));
  // At 800 by 600, sx is 0.5 and sy 0.375, so x is scaled by 2 and y by about 2.67, keeping the
  // proportions.
  const float sx = 0.5f * width / larger, sy = 0.5f * height / larger, n = 1, f = 5000;
  const float a = (f + n) / (f - n), b = -2 * f * n / (f - n), eyeZ = -55;
  // Stored column by column. The divisor w becomes z + 55, the distance from the eye; depth comes
  // out as -1 at distance 1 and as 1 at distance 5000.
  const float viewProjection[16] = {1 / sx, 0, 0, 0, 0, 1 / sy, 0, 0, 0, 0, a, 1, 0, 0, a * -eyeZ + b, -eyeZ};
  glUniformMatrix4fv(glGetUniformLocation(m_program, "uViewProjection"), 1, GL_FALSE, viewProjection);
  glUniform3f(glGetUniformLocation(m_program, "uEye"), 0, 0, eyeZ);

  // Nine floats make a corner, so 54 floats give 6 corners, or two triangles.
  m_count = triangles.size() / 9;
  glGenVertexArrays(1, &m_vao);
  glBindVertexArray(m_vao);
  glGenBuffers(1, &m_buffer);
  glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(float)), triangles.data(), GL_STATIC_DRAW);
  const GLsizei stride = 9 * sizeof(float);
  for (GLuint i = 0; i < 3; ++i) {
    // The offsets are 0, 12 and 24 bytes in a stride of 36, the order in which WorldTriangles
    // writes position, normal and colour.
    glVertexAttribPointer(i, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(i * 3 * sizeof(float)));
    glEnableVertexAttribArray(i);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // faces wind clockwise seen from outside
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Four bytes a pixel leave no row padding: 800 by 600 needs 1,920,000 bytes. A window is swapped
  // and never read back.
  if (!m_surface) m_pixels.resize(std::size_t(width) * height * 4);
  // GL keeps an error until it is asked for, so this one check also covers the earlier setup
  // calls, such as a buffer too large to allocate.
  return glGetError() == GL_NO_ERROR;
}

// The size must be the frame's, because Frame blits m_width by m_height without scaling.
bool GlMinimal::SetPicture(const unsigned char* bgra, int width, int height) {
  // Copied whole into the frame by a blit, the cheapest way GL has: a software
  // rasteriser copies the rows. The rows land turned over, which changes no figure.
  glGenTextures(1, &m_picture);
  glBindTexture(GL_TEXTURE_2D, m_picture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  // Only level 0 is uploaded; this tells GL to expect no smaller mipmap levels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glGenFramebuffers(1, &m_pictureFramebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_pictureFramebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_picture, 0);
  const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
  return complete && glGetError() == GL_NO_ERROR;
}

double GlMinimal::Frame() {
  const auto start = std::chrono::steady_clock::now();
  // The engine makes its own context current on this thread as it records.
  auto surface = static_cast<EGLSurface>(m_surface);
  // Program, vertex array and framebuffer bindings belong to the context, so making it current
  // brings them all back.
  if (eglGetCurrentContext() != static_cast<EGLContext>(m_context))
    eglMakeCurrent(static_cast<EGLDisplay>(m_display), surface, surface, static_cast<EGLContext>(m_context));
  if (m_picture) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_pictureFramebuffer);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Without this, glReadPixels would return the picture instead of the drawn frame.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    // The blit has already covered every colour pixel, but the last frame's depths would still
    // reject triangles.
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_count));
  if (m_surface) {
    eglSwapBuffers(static_cast<EGLDisplay>(m_display), surface);
  } else if (m_shared) {
    // Rows from the bottom, as GL reads them: the picture is upside down,
    // which costs nothing and changes no figure.
    glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE, m_shared->Image().bits());
    m_shared->Put();
  } else {
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
  }
  // Off screen, glReadPixels returns only once the drawing is done, so the time includes it; a
  // swap need not wait for that.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
