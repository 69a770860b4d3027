#pragma once
// A window's picture in memory that the X server shares (MIT-SHM). A frame
// written into it reaches the window with one small request, while the
// server copies the pixels itself: the way a software rasteriser's swap is
// done without sending every frame through the X connection.
#include <QImage>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace rm {

class X11SharedImage {
 public:
  // An image of the size for the window, or nullptr: no shared memory (a
  // remote server), or the window's pixels are not 32-bit words holding blue
  // in the low byte, as an RGB32 image holds them.
  static std::unique_ptr<X11SharedImage> Open(xcb_connection_t* connection, std::uint32_t window, int width,
                                              int height);
  ~X11SharedImage();
  X11SharedImage(const X11SharedImage&) = delete;
  X11SharedImage& operator=(const X11SharedImage&) = delete;

  // The RGB32 image to write the next frame into, rows from the top; waits
  // first until the server has taken the last frame out of it.
  QImage& Image();
  // Puts the whole image into the window's top-left corner. The server copies
  // it after this returns.
  void Put();
  // The window's pixels as the X server holds them now.
  QImage ReadWindow();

 private:
  X11SharedImage(xcb_connection_t* connection, std::uint32_t window, int width, int height, int depth);
  bool Attach();
  void WaitForServer();

  xcb_connection_t* m_connection;
  std::uint32_t m_window;
  int m_width, m_height, m_depth;
  int m_id = -1;                // of the memory segment
  void* m_memory = nullptr;     // mapped here
  std::uint32_t m_segment = 0;  // the server's name for it
  std::uint32_t m_gc = 0;
  unsigned m_pending = 0;  // a request sent after the last put, whose answer means it is done
  bool m_waiting = false;
  QImage m_image;  // over the shared memory
};

}  // namespace rm
