/*
 * Decodes the icon resource and offers it in its own size and smoothly scaled to 16 by 16; a
 * missing or undecodable resource gives a null icon.
 */
#include "tray/TrayIconImage.h"

#include <QImage>
#include <QPixmap>

#include "platform/Resources.h"

QIcon TraymateIcon() {
  auto bytes = FindResource("ICON", 128u);
  if (!bytes) return QIcon();
  QImage image;
  if (!image.loadFromData(bytes->data(), static_cast<int>(bytes->size()))) return QIcon();
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(image));
  icon.addPixmap(QPixmap::fromImage(image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  return icon;
}
