/*
 * Asks the desktop anew on each call whether something can show a notification icon, and keeps no
 * result. IsPresent first rules out platforms without a real desktop, then tries the X11 tray,
 * then the session bus.
 */
#include "platform/NotifyHost.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace notify_host {
namespace {

const char* const kWatcher = "org.kde.StatusNotifierWatcher";
// The bus call blocks its caller, so a watcher that hangs may hold it for one second at most.
constexpr int kBusPatienceMs = 1000;

bool HasX11Tray() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  // The screen that Qt opened, as the display name gives it.
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  // Reads the DISPLAY variable: ":0.1" gives screen 1 and so the name _NET_SYSTEM_TRAY_S1. On
  // success the host string is allocated for the caller to free.
  if (xcb_parse_display(nullptr, &host, &display, &screen)) std::free(host);
  const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
  // The argument 1 means "only if it exists", so asking does not create the atom. The replies are
  // the caller's to free.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;  // never made: nobody ever owned it
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  // The X server clears the owner when its window goes away, so a tray that has ended does not
  // count.
  const bool owned = owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}

bool HasStatusNotifierHost() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(QString::fromLatin1(kWatcher))) return false;
  // A watcher alone shows nothing: Qt, too, wants a host registered with it.
  QDBusMessage get =
      QDBusMessage::createMethodCall(QString::fromLatin1(kWatcher), QStringLiteral("/StatusNotifierWatcher"),
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  // Get takes an interface and a property name; the watcher's interface is called the same as its
  // service.
  get << QString::fromLatin1(kWatcher) << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusMessage reply = bus.call(get, QDBus::Block, kBusPatienceMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  // The value comes wrapped in a D-Bus variant; a reply of another type unwraps to false.
  return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}

}  // namespace

bool CanAppear() {
  if (!qGuiApp) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The bus, which may block, is asked only when no X11 tray is found.
bool IsPresent() { return CanAppear() && (HasX11Tray() || HasStatusNotifierHost()); }

}  // namespace notify_host
