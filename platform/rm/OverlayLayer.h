#pragma once
// What GDI draws over a frame that is still on the GPU: a transparent layer of
// the back buffer's size (premultiplied alpha), shown over the frame by the
// window or laid onto the back buffer's pixels when someone reads them. The
// layer keeps track of where it holds drawing, so that only that part is
// cleared, sent to the GPU and blended.
#include <QImage>

#include "platform/rm/GlFrame.h"

namespace rm {

class OverlayLayer {
 public:
  OverlayLayer(int width, int height);

  // A new frame: the drawing of the last one goes.
  void Clear();
  // The image to draw on, for a device context; DrawingChanged once it is done.
  QImage& Image() { return m_image; }
  void DrawingChanged() { m_scanned = false; }

  // Where the layer holds drawing now (empty: nowhere).
  PixelRect Drawn();
  // Where it changed since the last call, that is what a copy of it on the GPU
  // must take again.
  PixelRect TakeChanged();
  // Lays the drawing onto an RGB32 image of the same size and clears it.
  void CompositeOnto(QImage& target);
  // The same, keeping the drawing.
  void LayOnto(QImage& target);

 private:
  QImage m_image;
  PixelRect m_drawn;    // what the last scan found
  PixelRect m_changed;  // since the last TakeChanged
  bool m_scanned = true;
};

}  // namespace rm
