#pragma once
// A drawing thread with its own GL context (sharing the buffers and textures
// of the rendering thread's context). It draws one stripe of each frame: the
// rows [first, first + count) of every target.
#include <EGL/egl.h>
#include <GL/gl.h>

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/rm/GlFrame.h"

namespace rm {

class GlWorker {
 public:
  // Starts the thread and makes its context; Ok() tells whether that worked.
  GlWorker(EGLDisplay display, EGLContext share, int index, int count);
  ~GlWorker();
  bool Ok() const { return m_ok; }

  // Asynchronous calls; Wait() returns once the last one is done.
  void CreateTarget(int id, int width, int height, bool depth);
  void DestroyTarget(int id);
  struct Frame {
    int target = 0;
    const std::vector<GlCommand>* commands = nullptr;
    unsigned char* pixels = nullptr;  // the image's first row
    int bytesPerLine = 0;
    const std::vector<std::uint64_t>* freed = nullptr;  // visuals whose buffers are gone
    // Only these parts of the commands are drawn; nullptr: all of them.
    const std::vector<PixelRect>* areas = nullptr;
    bool readAll = true;  // else only the areas are read back
    bool read = true;     // false: the frame stays in the stripe, for a window to show
  };
  void Draw(const Frame& frame);
  // Reads the whole stripe of a target into the image whose first row is given.
  void Read(int target, unsigned char* pixels, int bytesPerLine);
  // Whether the target has a stripe here; only between Wait() and the next call.
  bool Holds(int target) const;

  // A target drawn whole by this worker straight into a window surface (rows
  // turned over, colours in their own order), in place of its stripe, with the
  // surface's own depth buffer; the surface stays current on this thread until
  // the target is detached.
  void AttachWindow(int target, EGLSurface surface, int width, int height);
  void DetachWindow(int target);
  // Lays the GDI layer (premultiplied, the target's size) over the frame in
  // the window, where it is drawn, and swaps. `changed`: where the layer
  // changed since the window last took it. `capture` (tests): the window's
  // pixels before the swap.
  struct Show {
    int target = 0;
    const QImage* overlay = nullptr;
    PixelRect drawn, changed;
    bool overlayIsNew = false;  // the window takes the whole layer
    QImage* capture = nullptr;
  };
  void ShowWindow(const Show& show);
  bool LastShowOk() const { return m_showOk; }
  void Wait();
  // Whether any of the areas reaches into this worker's stripe of a target
  // of that height.
  bool Touches(int height, const std::vector<PixelRect>& areas) const;
  double DrawMs() const { return m_drawMs; }
  double ReadMs() const { return m_readMs; }

 private:
  struct Program {
    GLuint id = 0;
    GLint model = -1, normalMatrix = -1, viewProjection = -1, ambient = -1, lightPos = -1, lightDir = -1,
          lightColor = -1, lightCone = -1, eye = -1, specular = -1, power = -1, emissive = -1, natural = -1;
  };
  struct Stripe {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int first = 0, rows = 0, width = 0;
    EGLSurface surface = EGL_NO_SURFACE;  // a window's, drawn whole
    GLuint overlay = 0;                   // the window's copy of the GDI layer
  };
  struct ArrayKey {
    GLuint vertices, colors;
    bool expanded;
    bool operator==(const ArrayKey&) const = default;
  };
  struct Arrays {
    GLuint vao = 0;
    ArrayKey key{};
  };

  void Post(std::function<void()> task);
  void Loop(EGLDisplay display, EGLContext share);
  bool Init();
  // The mesh program for a shading, lighting on or off and the scene's lights;
  // nullptr when it cannot be made.
  const Program* MeshProgram(bool flat, bool lighting, const GlLights& lights);
  void DrawFrame(const Frame& frame);
  // The commands inside one rectangle of this stripe: all of them in order, or
  // only the copies of background pictures, or everything else.
  enum class Pass { All, Copies, Draws };
  void DrawArea(const Frame& frame, const Stripe& s, const PixelRect& area, Pass pass);
  void DrawScene(const GlCommand& c, const PixelRect& clip, bool natural);
  bool Bind(const Stripe& s);
  // Rectangles (rows from the top) as GL's window co-ordinates of the stripe.
  void Viewport(const Stripe& s, int x, int y, int width, int height);
  void Scissor(const Stripe& s, const PixelRect& r);
  // A texture of the target's size (rows from the top) copied over a rectangle
  // of the window; `swapped`: stored blue first.
  void CopyTexture(const Stripe& s, GLuint texture, int x, int y, const PixelRect& r, bool swapped);
  bool MakeCopyProgram();
  // The background picture's copy for windows over a rectangle of the window.
  void BlitBackground(const Stripe& s, const GlCommand& c, const PixelRect& r);
  void ReadWindow(const Stripe& s, unsigned char* pixels, int bytesPerLine);
  GLuint ArraysFor(const GlDrawItem& item);
  // Appends the corners of the item's faces that face the camera and touch the
  // rectangle; returns how many.
  std::size_t Cull(const GlCommand& c, const GlDrawItem& item, const PixelRect& clip);

  int m_index, m_count;
  bool m_ok = false;
  std::mutex m_mutex;
  std::condition_variable m_wake, m_done;
  std::vector<std::function<void()>> m_tasks;
  bool m_busy = false;
  bool m_stop = false;
  std::thread m_thread;

  // Owned by the worker thread.
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
  std::unordered_map<std::uint32_t, Program> m_programs;  // a failed one keeps id 0
  GLuint m_copyProgram = 0, m_copyArrays = 0;
  GLint m_copyTexture = -1, m_copyOrigin = -1, m_copyHeight = -1, m_copySwapped = -1;
  bool m_showOk = false;
  GLuint m_pictureProgram = 0;
  GLint m_pictureTexture = -1;
  GLuint m_indexBuffer = 0;
  std::unordered_map<int, Stripe> m_stripes;
  std::unordered_map<std::uint64_t, Arrays> m_arrays;
  std::vector<std::uint32_t> m_indices;
  std::vector<float> m_window;  // x, y, w per vertex
  double m_drawMs = 0, m_readMs = 0;
};

}  // namespace rm
