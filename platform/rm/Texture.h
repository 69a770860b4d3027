#pragma once
// A texture: a decoded picture. The GL texture is made from it on the rendering
// thread when it is first drawn, so a texture may be loaded on any thread.
#include <QImage>

#include "platform/rm/Object.h"

namespace rm {

class Texture : public Object {
 public:
  explicit Texture(QImage image) : m_image(std::move(image)) {}
  const char* GetClassName() const override { return "Texture"; }

  int GetWidth() const { return m_image.width(); }
  int GetHeight() const { return m_image.height(); }
  const QImage& Image() const { return m_image; }  // RGB32

 private:
  QImage m_image;
};

}  // namespace rm
