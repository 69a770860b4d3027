#pragma once
// The limit of plain OpenGL on this machine: the same triangles as a scene of
// the engine, baked into one static vertex buffer in world co-ordinates and
// drawn with the depth test, a lit shader and a read-back of every frame,
// without anything of the engine in between.
#include <memory>
#include <vector>

#include "platform/rm/X11SharedImage.h"

namespace rm {
class Frame;
}

namespace bench {

// Position, normal and colour of every corner of every triangle that the
// scene under root shows now, in world co-ordinates.
std::vector<float> WorldTriangles(const rm::Frame* root);

class GlMinimal {
 public:
  GlMinimal() = default;
  GlMinimal(const GlMinimal&) = delete;
  GlMinimal& operator=(const GlMinimal&) = delete;
  ~GlMinimal();

  // A context of its own on Mesa's surfaceless display, a framebuffer of the
  // size with a 16-bit depth buffer, and the triangles uploaded once. false
  // when that fails.
  bool Start(int width, int height, const std::vector<float>& triangles);
  // The same on the X server's EGL display (an X11 Display*), drawing straight
  // into a window of that size, with a 16-bit depth buffer, and swapping.
  bool StartInWindow(void* x11Display, unsigned long window, int width, int height,
                     const std::vector<float>& triangles);
  // Off screen as Start, each frame read into memory shared with the X server
  // and put into the window, as a software rasteriser's frames reach windows.
  bool StartShared(xcb_connection_t* connection, unsigned long window, int width, int height,
                   const std::vector<float>& triangles);
  // Lays a picture (RGB32 bytes of the frame's size) under the triangles of
  // every frame instead of clearing, as the calendar lays its month's picture.
  bool SetPicture(const unsigned char* bgra, int width, int height);
  // Clears, draws, reads back or swaps; the milliseconds that took.
  double Frame();
  std::size_t Triangles() const { return m_count / 3; }

 private:
  bool Open(void* display, unsigned long window);
  bool Prepare(int width, int height, const std::vector<float>& triangles);

  void* m_display = nullptr;
  void* m_context = nullptr;
  void* m_surface = nullptr;
  unsigned m_framebuffer = 0, m_color = 0, m_depth = 0, m_buffer = 0, m_vao = 0, m_program = 0;
  unsigned m_picture = 0, m_pictureFramebuffer = 0;
  int m_width = 0, m_height = 0;
  std::size_t m_count = 0;  // corners
  std::vector<unsigned char> m_pixels;
  std::unique_ptr<rm::X11SharedImage> m_shared;
};

}  // namespace bench
