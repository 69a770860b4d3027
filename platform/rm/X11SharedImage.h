#pragma once
// A window's picture in memory that the X server shares (MIT-SHM). A frame
// written into it reaches the window with one small request, while the
// server copies the pixels itself: the way a software rasteriser's swap is
// done without sending every frame through the X connection. Two images take
// turns, so that the server copies one frame while the next is drawn.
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
  // first until the server has taken the frame before out of it.
  QImage& Image();
  // Puts the whole image into the window's top-left corner; the next frame
  // goes into the other image. The server copies it after this returns.
  void Put();
  // The window's pixels as the X server holds them now.
  QImage ReadWindow();

 private:
  struct Buffer {
    void* memory = nullptr;     // the shared segment, mapped here
    std::uint32_t segment = 0;  // the server's name for it
    unsigned pending = 0;       // a request sent after its last put, whose answer means that is done
    bool waiting = false;
    QImage image;  // over the memory
  };

  X11SharedImage(xcb_connection_t* connection, std::uint32_t window, int width, int height, int depth);
  bool Attach(Buffer& b);
  void WaitForServer(Buffer& b);

  xcb_connection_t* m_connection;
  std::uint32_t m_window;
  int m_width, m_height, m_depth;
  std::uint32_t m_gc = 0;
  Buffer m_buffers[2];
  int m_next = 0;  // the buffer the next frame goes into
};

}  // namespace rm
