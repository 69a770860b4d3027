/*
 * Keeps the rectangle of a transparent layer that holds drawing, so that clearing and blending
 * touch that part alone. The scan for it waits until Drawn() is first called after
 * DrawingChanged(); Clear(), TakeChanged() and LayOnto() all go through Drawn(). What scans find
 * and what Clear() erases add up in m_changed until TakeChanged() empties it.
 */
#include "platform/rm/OverlayLayer.h"

#include <QPainter>
#include <cstdint>
#include <cstring>

namespace rm {
namespace {

// The smallest rectangle holding every pixel that is not fully transparent.
PixelRect Bounds(const QImage& image) {
  PixelRect r{image.width(), image.height(), 0, 0};
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    // Most rows are empty: test them whole first.
    std::uint32_t any = 0;
    for (int x = 0; x < width; ++x) any |= row[x];
    if (!any) continue;
    // The row has a nonzero pixel, so both searches stop inside it. The right edge is exclusive:
    // pixels 3 to 5 give left 3, right 6.
    int left = 0, right = width;
    while (!row[left]) ++left;
    while (!row[right - 1]) --right;
    r.left = std::min(r.left, left);
    r.right = std::max(r.right, right);
    r.top = std::min(r.top, y);
    r.bottom = y + 1;
  }
  return r.Empty() ? PixelRect{} : r;
}

}  // namespace

OverlayLayer::OverlayLayer(int width, int height) : m_image(width, height, QImage::Format_ARGB32_Premultiplied) {
  m_image.fill(Qt::transparent);
}

void OverlayLayer::Clear() {
  const PixelRect drawn = Drawn();
  if (drawn.Empty()) return;
  for (int y = drawn.top; y < drawn.bottom; ++y)
    std::memset(m_image.scanLine(y) + std::size_t(drawn.left) * 4, 0, std::size_t(drawn.right - drawn.left) * 4);
  // Erased pixels count as changed too, or a copy would keep the old drawing.
  m_changed = m_changed.United(drawn);
  m_drawn = {};
}

PixelRect OverlayLayer::Drawn() {
  if (!m_scanned) {
    m_drawn = Bounds(m_image);
    m_changed = m_changed.United(m_drawn);
    m_scanned = true;
  }
  return m_drawn;
}

PixelRect OverlayLayer::TakeChanged() {
  // Called for its effect: a pending scan must reach m_changed before it is taken.
  Drawn();
  const PixelRect changed = m_changed;
  m_changed = {};
  return changed;
}

void OverlayLayer::CompositeOnto(QImage& target) {
  LayOnto(target);
  Clear();
}

void OverlayLayer::LayOnto(QImage& target) {
  const PixelRect drawn = Drawn();
  if (drawn.Empty()) return;
  const QRect r(drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top);
  QPainter p(&target);
  p.drawImage(r.topLeft(), m_image, r);
}

}  // namespace rm
