#pragma once
// The OpenGL side of one EGL device, without any window surface.
//
// A shared context on the rendering thread holds the buffers and textures made
// for engine objects (freed once the objects are gone). The drawing itself is
// done by workers, each with its own context sharing those objects: each draws
// one horizontal stripe of the frame and reads it back into the image. A
// software rasteriser handles each context's triangles on one thread, so
// stripes let several cores set up triangles at once; a GPU gets one worker.
// Each worker also drops, on the CPU, the faces turned away from the camera and
// those outside its stripe before GL sees them. A target shown in a window
// (GlWindow) is drawn whole by the first worker straight into the window's
// surface instead: one context, one flush per frame, nothing read back. For a
// software rasteriser, whose window surfaces send every frame through the X
// connection, the stripes are read into memory shared with the X server
// instead, which the window takes from there.
#include <EGL/egl.h>
#include <GL/gl.h>

#include <QImage>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rm/ChangeTracker.h"
#include "platform/rm/GlFrame.h"
#include "platform/rm/Lifetime.h"
#include "platform/rm/SceneWalk.h"

namespace rm {

class GlWindow;
class GlWorker;
class OverlayLayer;

struct RenderTarget {
  int id = 0;  // 0: none
  int width = 0, height = 0;
  bool depth = false;
};

// How frames reach the windows of the window system, if at all.
enum class WindowPath {
  None,         // read back into the back buffer and painted by Qt
  Surface,      // a window surface of the context, swapped
  SharedImage,  // the stripes read into memory the X server shares (X11SharedImage)
};

struct CameraSetup {
  float viewProjection[16];  // column-major
  Vec3 eye;                  // world position of the camera
};

// What the last update of a target cost, in milliseconds (the slowest stripe),
// and how much of it was drawn.
struct FrameTimes {
  double draw = 0;
  double read = 0;
  bool full = true;      // everything was drawn
  long long pixels = 0;  // drawn again: all of them, a part, or none
};

class GlContext : public lifetime::Listener {
 public:
  // A context on an initialised display, or nullptr when none can be made.
  static std::unique_ptr<GlContext> Open(EGLDisplay display);
  // Starts the drawing workers; false when not all of them start.
  bool StartWorkers(int count);
  ~GlContext() override;

  const std::string& Renderer() const { return m_renderer; }
  EGLDisplay Display() const { return m_display; }
  // Whether frames can be shown in windows of the window system (GlWindow)
  // without being painted by Qt, and how.
  bool ShowsInWindows() const { return m_windowPath != WindowPath::None; }
  WindowPath GetWindowPath() const { return m_windowPath; }
  void SetWindowPath(WindowPath path) { m_windowPath = path; }
  int MaxSize() const { return m_maxSize; }
  int Workers() const { return static_cast<int>(m_workers.size()); }

  bool CreateTarget(int width, int height, bool withDepth, RenderTarget& target);
  void DestroyTarget(RenderTarget& target);

  // Recorded on the rendering thread, drawn by Execute. Viewports are given
  // from the target's top-left corner.
  void RecordClear(const RenderTarget& target, int x, int y, int width, int height, bool clearTarget, bool clearDepth,
                   Color background, const Texture* image);
  void RecordScene(const RenderTarget& target, int x, int y, int width, int height,
                   const std::vector<SceneVisual>& visuals, const std::vector<SceneLight>& lights,
                   const CameraSetup& camera, DWORD quality);
  // Draws what was recorded for the target and reads it into an RGB32 image of
  // the target's size. With `reuse`, what did not change since the last
  // execution is kept from it: on the GPU and, unless someone else wrote on
  // the image since, in the image.
  // Without `readBack` the frame stays on the GPU, in the workers' stripes, for
  // a window to show; the image is left as it was (and read whole next time).
  bool Execute(const RenderTarget& target, QImage& image, FrameTimes* times, bool reuse, bool readBack = true);
  // Reads the target's last frame into its RGB32 image.
  bool ReadBack(const RenderTarget& target, QImage& image);
  // A target drawn straight into a window: its frames are drawn whole by the
  // first worker into the window's surface (or by every worker into the
  // window's shared image) while the rendering thread goes on (GDI draws its
  // layer meanwhile), then shown with the layer over them.
  bool AttachWindow(const RenderTarget& target, GlWindow& window);
  // Every target of the window goes back to its stripes.
  void DetachWindow(GlWindow& window);
  GlWindow* AttachedWindow(const RenderTarget& target) const;
  bool ShowInWindow(const RenderTarget& target, OverlayLayer* overlay, bool overlayIsNew, QImage* capture);

  void ObjectDestroyed(std::uint64_t id) override;

 private:
  struct MeshBuffers {
    GLuint vertices = 0, colors = 0;
    std::uint64_t geometryVersion = 0, colorVersion = 0;
    bool expanded = false;
    bool uniformColor = true;
    Color color;
    Box bounds;
  };
  struct ScaledBackground {
    GLuint texture = 0;
    std::int64_t imageKey = 0;
    int width = 0, height = 0;
  };

  GlContext(EGLDisplay display, EGLContext context);
  bool MakeCurrent();
  // Waits for a frame the workers are still drawing.
  void Settle();
  void MakeStripes(const RenderTarget& target);
  void FreeDeadObjects();
  const MeshBuffers& BuffersFor(std::uint64_t id, const DrawSnapshot& snap, bool flatShading);
  // The background picture scaled to a viewport: stored as a frame holds its
  // colours, or (for windows) as a window does, so that it is copied as it is.
  GLuint ScaledBackgroundFor(const Texture& texture, int width, int height, bool forWindow);

  EGLDisplay m_display;
  EGLContext m_context;
  std::string m_renderer;
  int m_maxSize = 0;
  bool m_canCopyImages = false;
  WindowPath m_windowPath = WindowPath::None;
  std::vector<std::unique_ptr<GlWorker>> m_workers;
  int m_nextTarget = 1;
  bool m_uploaded = false;  // objects changed since the workers last drew
  std::unordered_map<std::uint64_t, MeshBuffers> m_meshes;
  std::unordered_map<std::uint64_t, ScaledBackground> m_backgrounds, m_windowBackgrounds;
  std::unordered_map<int, std::vector<GlCommand>> m_recorded;
  struct Kept {
    ChangeTracker changes;
    std::int64_t imageKey = 0;  // of the image as the last execution left it
  };
  std::unordered_map<int, Kept> m_kept;
  std::unordered_map<int, RenderTarget> m_targets;
  std::unordered_map<int, GlWindow*> m_windows;  // targets drawn into windows
  bool m_inFlight = false;
  bool m_inFlightStripes = false;  // every worker draws its stripe, else the first one the whole frame
  FrameTimes* m_inFlightTimes = nullptr;
  int m_inFlightTarget = 0;
  std::vector<std::uint64_t> m_freed;  // visuals whose buffers went, for the workers
  std::mutex m_deadMutex;
  std::vector<std::uint64_t> m_dead;
  std::vector<float> m_vertexScratch;
  std::vector<std::uint32_t> m_colorScratch;
};

}  // namespace rm
