#include "platform/WindowSystem.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

void FlushWindowSystem() {
  // Only X11 buffers requests here; the other platforms send or draw at once. (The
  // offscreen platform offers an X11 interface too, without a connection.)
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) xcb_flush(connection);
}
