#include "platform/rm/X11SharedImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace rm {
namespace {

// Whether pixels of windows of that depth are 32-bit words in the client's
// byte order with blue in the low byte: the bytes of an RGB32 image.
bool HoldsRgb32(xcb_connection_t* c, std::uint32_t window, int depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool words = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) words = f.data->bits_per_pixel == 32;
  if (!words) return false;
  // The window's visual: red, green and blue in the bytes an RGB32 image has them.
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  if (!attributes) return false;
  const xcb_visualid_t visual = attributes->visual;
  std::free(attributes);
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == visual)
          return v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
  return false;
}

}  // namespace

X11SharedImage::X11SharedImage(xcb_connection_t* connection, std::uint32_t window, int width, int height, int depth)
    : m_connection(connection), m_window(window), m_width(width), m_height(height), m_depth(depth) {}

std::unique_ptr<X11SharedImage> X11SharedImage::Open(xcb_connection_t* c, std::uint32_t window, int width,
                                                     int height) {
  if (!c || !window || width <= 0 || height <= 0) return nullptr;
  xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
  if (!version) return nullptr;
  std::free(version);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!geometry) return nullptr;
  const int depth = geometry->depth;
  std::free(geometry);
  if ((depth != 24 && depth != 32) || !HoldsRgb32(c, window, depth)) return nullptr;
  std::unique_ptr<X11SharedImage> made(new X11SharedImage(c, window, width, height, depth));
  for (Buffer& b : made->m_buffers)
    if (!made->Attach(b)) return nullptr;
  made->m_gc = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, made->m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return made;
}

bool X11SharedImage::Attach(Buffer& b) {
  const std::size_t bytes = std::size_t(m_width) * std::size_t(m_height) * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  b.memory = memory;
  const std::uint32_t segment = xcb_generate_id(m_connection);
  xcb_generic_error_t* error =
      xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment, std::uint32_t(id), 1));
  // Once both sides have it mapped (or failed to), the segment goes away with
  // the last of them, also when this process ends without a word.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    return false;
  }
  b.segment = segment;
  b.image = QImage(static_cast<uchar*>(b.memory), m_width, m_height, m_width * 4, QImage::Format_RGB32);
  b.image.fill(Qt::black);
  return true;
}

X11SharedImage::~X11SharedImage() {
  for (Buffer& b : m_buffers) WaitForServer(b);
  if (m_gc) xcb_free_gc(m_connection, m_gc);
  bool attached = false;
  for (Buffer& b : m_buffers)
    if (b.segment) {
      xcb_shm_detach(m_connection, b.segment);
      attached = true;
    }
  // The server lets go of the memory before it is unmapped here.
  if (attached) std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  for (Buffer& b : m_buffers) {
    b.image = QImage();
    if (b.memory) shmdt(b.memory);
  }
}

void X11SharedImage::WaitForServer(Buffer& b) {
  if (!b.waiting) return;
  b.waiting = false;
  // Requests are done in order: once the one sent after the put is answered,
  // the put's copy is done. It was usually answered long ago.
  xcb_get_input_focus_cookie_t cookie{b.pending};
  std::free(xcb_get_input_focus_reply(m_connection, cookie, nullptr));
}

QImage& X11SharedImage::Image() {
  Buffer& b = m_buffers[m_next];
  WaitForServer(b);
  return b.image;
}

void X11SharedImage::Put() {
  Buffer& b = m_buffers[m_next];
  WaitForServer(b);
  xcb_shm_put_image(m_connection, m_window, m_gc, std::uint16_t(m_width), std::uint16_t(m_height), 0, 0,
                    std::uint16_t(m_width), std::uint16_t(m_height), 0, 0, std::uint8_t(m_depth),
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, b.segment, 0);
  b.pending = xcb_get_input_focus(m_connection).sequence;
  b.waiting = true;
  xcb_flush(m_connection);
  m_next = 1 - m_next;
}

QImage X11SharedImage::ReadWindow() {
  for (Buffer& b : m_buffers) WaitForServer(b);
  QImage out;
  xcb_get_image_reply_t* reply =
      xcb_get_image_reply(m_connection,
                          xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, 0, std::uint16_t(m_width),
                                        std::uint16_t(m_height), ~0u),
                          nullptr);
  if (!reply) return out;
  if (xcb_get_image_data_length(reply) >= m_width * m_height * 4) {
    out = QImage(m_width, m_height, QImage::Format_RGB32);
    const std::uint8_t* data = xcb_get_image_data(reply);
    for (int y = 0; y < m_height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
      const auto* from = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * m_width * 4);
      for (int x = 0; x < m_width; ++x) row[x] = from[x] | 0xff000000u;  // the server's spare byte is not alpha
    }
  }
  std::free(reply);
  return out;
}

}  // namespace rm
