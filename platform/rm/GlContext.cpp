#define GL_GLEXT_PROTOTYPES 1
#include "platform/rm/GlContext.h"

#include <EGL/eglext.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rm/Light.h"

namespace rm {
namespace {

constexpr int kMaxLights = 8;

// The fragment stage writes blue, green, red, alpha: read back as RGBA bytes,
// that is the byte order of an RGB32 image, with no conversion on the way.
const char* kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aFaceNormal;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform bool uLighting;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[8];  // w: 0 directional, 1 spot, 2 point
uniform vec3 uLightDir[8];
uniform vec3 uLightColor[8];
uniform vec2 uLightCone[8];  // cosines of umbra and penumbra
uniform vec3 uEye;
uniform vec3 uSpecular;
uniform float uPower;
uniform vec3 uEmissive;
SHADING out vec3 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
  vec3 base = aColor.rgb;
  if (!uLighting) { vColor = base; return; }
  vec3 n = normalize(uNormalMatrix * NORMAL);
  vec3 v = normalize(uEye - world.xyz);
  vec3 diffuse = uAmbient;
  vec3 highlight = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l;
    float k = 1.0;
    if (uLightPos[i].w == 0.0) {
      l = -uLightDir[i];
    } else {
      l = normalize(uLightPos[i].xyz - world.xyz);
      if (uLightPos[i].w == 1.0) k = smoothstep(uLightCone[i].y, uLightCone[i].x, dot(-l, uLightDir[i]));
    }
    float nl = dot(n, l);
    if (nl > 0.0) {
      diffuse += uLightColor[i] * (nl * k);
      if (uPower > 0.0) highlight += uLightColor[i] * (k * pow(max(dot(n, normalize(l + v)), 0.0), uPower));
    }
  }
  vColor = min(uEmissive + base * diffuse + uSpecular * highlight, vec3(1.0));
}
)";

const char* kMeshFragmentShader = R"(
SHADING in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.bgr, 1.0); }
)";

const char* kBackgroundVertexShader = R"(
out vec2 vCoord;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) * 2.0 - 1.0);
  vCoord = (p + 1.0) * 0.5;  // row 0 of the picture at the viewport's top
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kBackgroundFragmentShader = R"(
in vec2 vCoord;
uniform sampler2D uImage;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uImage, vCoord).bgr, 1.0); }
)";

GLuint Compile(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(const std::string& header, const char* vertex, const char* fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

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

std::uint32_t PackColor(const Color& c) {
  auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (0xFFu << 24);
}

}  // namespace

GlContext* GlContext::Open(EGLDisplay display) {
  if (!eglBindAPI(EGL_OPENGL_API)) return nullptr;
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return nullptr;
  auto* made = new GlContext(display, context);
  if (!made->Init()) {
    delete made;
    return nullptr;
  }
  return made;
}

GlContext::GlContext(EGLDisplay display, EGLContext context) : m_display(display), m_context(context) {}

GlContext::~GlContext() {
  lifetime::RemoveListener(this);
  if (m_context != EGL_NO_CONTEXT) {
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
  }
}

bool GlContext::MakeCurrent() {
  if (eglGetCurrentContext() == m_context) return true;
  return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
}

bool GlContext::Init() {
  if (!MakeCurrent()) return false;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return false;
  m_renderer = renderer;
  GLint size = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
  m_maxSize = size;

  auto bind = [](Program& p) {
    p.model = glGetUniformLocation(p.id, "uModel");
    p.normalMatrix = glGetUniformLocation(p.id, "uNormalMatrix");
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.lighting = glGetUniformLocation(p.id, "uLighting");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    p.lightCount = glGetUniformLocation(p.id, "uLightCount");
    p.lightPos = glGetUniformLocation(p.id, "uLightPos");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.lightCone = glGetUniformLocation(p.id, "uLightCone");
    p.eye = glGetUniformLocation(p.id, "uEye");
    p.specular = glGetUniformLocation(p.id, "uSpecular");
    p.power = glGetUniformLocation(p.id, "uPower");
    p.emissive = glGetUniformLocation(p.id, "uEmissive");
  };
  m_smooth.id = Link("#version 330 core\n#define SHADING smooth\n#define NORMAL aNormal\n", kMeshVertexShader,
                     kMeshFragmentShader);
  m_flat.id = Link("#version 330 core\n#define SHADING flat\n#define NORMAL aFaceNormal\n", kMeshVertexShader,
                   kMeshFragmentShader);
  m_background = Link("#version 330 core\n", kBackgroundVertexShader, kBackgroundFragmentShader);
  if (!m_smooth.id || !m_flat.id || !m_background) return false;
  bind(m_smooth);
  bind(m_flat);
  m_backgroundSampler = glGetUniformLocation(m_background, "uImage");
  glGenVertexArrays(1, &m_backgroundVao);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  lifetime::AddListener(this);
  return glGetError() == GL_NO_ERROR;
}

void GlContext::ObjectDestroyed(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(m_deadMutex);
  m_dead.push_back(id);
}

void GlContext::FreeDeadObjects() {
  std::vector<std::uint64_t> dead;
  {
    std::lock_guard<std::mutex> lock(m_deadMutex);
    dead.swap(m_dead);
  }
  for (std::uint64_t id : dead) {
    if (auto it = m_meshes.find(id); it != m_meshes.end()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vertices);
      glDeleteBuffers(1, &it->second.colors);
      m_meshes.erase(it);
    }
    if (auto it = m_textures.find(id); it != m_textures.end()) {
      glDeleteTextures(1, &it->second.texture);
      m_textures.erase(it);
    }
  }
}

bool GlContext::CreateTarget(int width, int height, bool withDepth, RenderTarget& target) {
  if (!MakeCurrent() || width <= 0 || height <= 0 || width > m_maxSize || height > m_maxSize) return false;
  target = RenderTarget{};
  target.width = width;
  target.height = height;
  glGenFramebuffers(1, &target.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glGenRenderbuffers(1, &target.color);
  glBindRenderbuffer(GL_RENDERBUFFER, target.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
  if (withDepth) {
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete || glGetError() != GL_NO_ERROR) {
    DestroyTarget(target);
    return false;
  }
  return true;
}

void GlContext::DestroyTarget(RenderTarget& target) {
  if (!MakeCurrent()) return;
  if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
  if (target.color) glDeleteRenderbuffers(1, &target.color);
  if (target.depth) glDeleteRenderbuffers(1, &target.depth);
  target = RenderTarget{};
}

void GlContext::SetViewport(const RenderTarget& target, int x, int y, int width, int height) {
  MakeCurrent();
  FreeDeadObjects();
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  // Rows are drawn top first (the projection turns y over), so the viewport's
  // top row is framebuffer row y.
  glViewport(x, y, width, height);
  glScissor(x, y, width, height);
}

GLuint GlContext::TextureFor(const Texture& texture) {
  TextureEntry& e = m_textures[texture.Id()];
  const QImage& image = texture.Image();
  if (e.texture && e.imageKey == image.cacheKey()) return e.texture;
  if (!e.texture) glGenTextures(1, &e.texture);
  glBindTexture(GL_TEXTURE_2D, e.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.bytesPerLine() / 4));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
               image.constBits());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  e.imageKey = image.cacheKey();
  return e.texture;
}

void GlContext::Clear(bool target, bool depth, Color background, const Texture* image) {
  glEnable(GL_SCISSOR_TEST);
  GLbitfield mask = 0;
  if (target) {
    glClearColor(background.b, background.g, background.r, 1.0f);  // swapped like every colour
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask) glClear(mask);
  if (target && image && !image->Image().isNull()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glUseProgram(m_background);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(*image));
    glUniform1i(m_backgroundSampler, 0);
    glBindVertexArray(m_backgroundVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  glDisable(GL_SCISSOR_TEST);
}

GlContext::MeshBuffers& GlContext::BuffersFor(std::uint64_t id, const DrawSnapshot& snap) {
  MeshBuffers& b = m_meshes[id];
  const MeshGeometry& g = *snap.geometry;
  const std::size_t faces = g.FaceCount();
  if (!b.vao) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vertices);
    glGenBuffers(1, &b.colors);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    const GLsizei stride = 9 * sizeof(float);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glBindBuffer(GL_ARRAY_BUFFER, b.colors);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
  }
  glBindVertexArray(b.vao);
  if (b.geometryVersion != snap.geometryVersion) {
    // One vertex per face corner: position, smooth normal, face normal.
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
        if (!g.normals.empty()) {
          std::memcpy(out + 3, &g.normals[idx[c] * 3], 3 * sizeof(float));
        } else {
          out[3] = float(n.x), out[4] = float(n.y), out[5] = float(n.z);
        }
        out[6] = float(n.x), out[7] = float(n.y), out[8] = float(n.z);
        out += 9;
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertexScratch.size() * sizeof(float)), m_vertexScratch.data(),
                 GL_STATIC_DRAW);
    b.vertexCount = GLsizei(faces * 3);
    b.geometryVersion = snap.geometryVersion;
    b.colorVersion = 0;
  }
  b.perFaceColor = snap.faceColors && snap.faceColors->size() == faces;
  if (b.perFaceColor && b.colorVersion != snap.colorVersion) {
    m_colorScratch.resize(faces * 3);
    for (std::size_t f = 0; f < faces; ++f) {
      const std::uint32_t c = PackColor((*snap.faceColors)[f]);
      m_colorScratch[f * 3] = m_colorScratch[f * 3 + 1] = m_colorScratch[f * 3 + 2] = c;
    }
    glBindBuffer(GL_ARRAY_BUFFER, b.colors);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_colorScratch.size() * 4), m_colorScratch.data(), GL_DYNAMIC_DRAW);
    b.colorVersion = snap.colorVersion;
  }
  if (b.perFaceColor) {
    glEnableVertexAttribArray(3);
  } else {
    glDisableVertexAttribArray(3);
    glVertexAttrib4f(3, snap.color.r, snap.color.g, snap.color.b, 1.0f);
  }
  return b;
}

void GlContext::DrawScene(const std::vector<SceneVisual>& visuals, const std::vector<SceneLight>& lights,
                          const CameraSetup& camera, DWORD quality) {
  const Program& p = (quality & kShadeMask) == kShadeFlat ? m_flat : m_smooth;
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, camera.viewProjection);
  glUniform3f(p.eye, float(camera.eye.x), float(camera.eye.y), float(camera.eye.z));
  const bool lighting = (quality & kLightMask) == kLightOn;
  glUniform1i(p.lighting, lighting ? 1 : 0);

  Vec3 ambient;
  float pos[kMaxLights * 4], dir[kMaxLights * 3], color[kMaxLights * 3], cone[kMaxLights * 2];
  int count = 0;
  for (const SceneLight& l : lights) {
    const Color c = l.light->GetColor();
    if (l.light->GetType() == LightType::Ambient) {
      ambient += Vec3(c.r, c.g, c.b);
      continue;
    }
    if (count == kMaxLights) continue;
    const Vec3 d = Normalized(l.world.r.Column(2));
    pos[count * 4] = float(l.world.t.x), pos[count * 4 + 1] = float(l.world.t.y), pos[count * 4 + 2] = float(l.world.t.z);
    pos[count * 4 + 3] = l.light->GetType() == LightType::Directional ? 0.0f
                         : l.light->GetType() == LightType::Spot      ? 1.0f
                                                                      : 2.0f;
    dir[count * 3] = float(d.x), dir[count * 3 + 1] = float(d.y), dir[count * 3 + 2] = float(d.z);
    color[count * 3] = c.r, color[count * 3 + 1] = c.g, color[count * 3 + 2] = c.b;
    const float umbra = l.light->GetUmbra(), penumbra = std::max(l.light->GetPenumbra(), umbra + 1e-4f);
    cone[count * 2] = std::cos(umbra), cone[count * 2 + 1] = std::cos(penumbra);
    ++count;
  }
  glUniform3f(p.ambient, float(ambient.x), float(ambient.y), float(ambient.z));
  glUniform1i(p.lightCount, count);
  if (count) {
    glUniform4fv(p.lightPos, count, pos);
    glUniform3fv(p.lightDir, count, dir);
    glUniform3fv(p.lightColor, count, color);
    glUniform2fv(p.lightCone, count, cone);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);  // clockwise faces, seen through the turned-over projection
  switch (quality & kFillMask) {
    case kFillWireframe: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    case kFillPoints: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
  }

  DrawSnapshot snap;
  float model[16], normal[9];
  for (const SceneVisual& v : visuals) {
    if (!v.visual->Snapshot(snap) || !snap.drawn) continue;
    MeshBuffers& b = BuffersFor(v.visual->Id(), snap);
    ToColumnMajor(v.world, model);
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) normal[c * 3 + r] = float(v.world.r(r, c));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, model);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
    const MaterialParams& m = snap.material;
    glUniform3f(p.specular, m.specular.r, m.specular.g, m.specular.b);
    glUniform1f(p.power, m.power);
    glUniform3f(p.emissive, m.emissive.r, m.emissive.g, m.emissive.b);
    glDrawArrays(GL_TRIANGLES, 0, b.vertexCount);
  }
  glBindVertexArray(0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void GlContext::Finish() {
  MakeCurrent();
  glFinish();
}

bool GlContext::ReadPixels(const RenderTarget& target, QImage& image) {
  if (!MakeCurrent() || image.width() != target.width || image.height() != target.height ||
      image.format() != QImage::Format_RGB32 || image.bytesPerLine() != target.width * 4)
    return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
  glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
  return glGetError() == GL_NO_ERROR;
}

}  // namespace rm
