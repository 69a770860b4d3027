#pragma once
// One OpenGL context on one EGL device, without any window surface: it renders
// into framebuffer objects whose pixels are read back into images. It keeps the
// buffers and textures made for engine objects and frees them once the objects
// are gone. Used on the rendering thread only (but objects may die anywhere).
#include <EGL/egl.h>
#include <GL/gl.h>

#include <QImage>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rm/Lifetime.h"
#include "platform/rm/SceneWalk.h"

namespace rm {

struct RenderTarget {
  GLuint framebuffer = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

struct CameraSetup {
  float viewProjection[16];  // column-major
  Vec3 eye;                  // world position of the camera
};

class GlContext : public lifetime::Listener {
 public:
  // A context on an initialised display, or nullptr when none can be made.
  static GlContext* Open(EGLDisplay display);
  ~GlContext() override;

  bool MakeCurrent();
  const std::string& Renderer() const { return m_renderer; }
  int MaxSize() const { return m_maxSize; }

  bool CreateTarget(int width, int height, bool withDepth, RenderTarget& target);
  void DestroyTarget(RenderTarget& target);

  // Drawing into a part of a target (x, y from the top-left corner).
  void SetViewport(const RenderTarget& target, int x, int y, int width, int height);
  void Clear(bool target, bool depth, Color background, const Texture* image);
  void DrawScene(const std::vector<SceneVisual>& visuals, const std::vector<SceneLight>& lights,
                 const CameraSetup& camera, DWORD quality);
  void Finish();
  // Copies the whole target into an RGB32 image of the same size.
  bool ReadPixels(const RenderTarget& target, QImage& image);

  void ObjectDestroyed(std::uint64_t id) override;

 private:
  struct MeshBuffers {
    GLuint vao = 0, vertices = 0, colors = 0;
    std::uint64_t geometryVersion = 0, colorVersion = 0;
    GLsizei vertexCount = 0;
    bool perFaceColor = false;
  };
  struct TextureEntry {
    GLuint texture = 0;
    std::int64_t imageKey = 0;
  };
  struct Program {
    GLuint id = 0;
    GLint model = -1, normalMatrix = -1, viewProjection = -1, lighting = -1, ambient = -1, lightCount = -1,
          lightPos = -1, lightDir = -1, lightColor = -1, lightCone = -1, eye = -1, specular = -1, power = -1,
          emissive = -1;
  };

  GlContext(EGLDisplay display, EGLContext context);
  bool Init();
  void FreeDeadObjects();
  MeshBuffers& BuffersFor(std::uint64_t id, const DrawSnapshot& snap);
  GLuint TextureFor(const Texture& texture);

  EGLDisplay m_display;
  EGLContext m_context;
  std::string m_renderer;
  int m_maxSize = 0;
  Program m_smooth, m_flat;
  GLuint m_background = 0, m_backgroundVao = 0;
  GLint m_backgroundSampler = -1;
  std::unordered_map<std::uint64_t, MeshBuffers> m_meshes;
  std::unordered_map<std::uint64_t, TextureEntry> m_textures;
  std::mutex m_deadMutex;
  std::vector<std::uint64_t> m_dead;
  // Reused from frame to frame.
  std::vector<float> m_vertexScratch;
  std::vector<std::uint32_t> m_colorScratch;
};

}  // namespace rm
