/*
 * Exports a watcher object on the bus at the given address, then records each item that registers
 * and announces it by signal.
 */
#include "tests/tray/StatusNotifierWatcher.h"

#include <QDBusConnectionInterface>

namespace traytest {

StatusNotifierWatcher::StatusNotifierWatcher(const QString& address)
    : m_bus(QDBusConnection::connectToBus(address, "status-notifier-watcher")) {}

StatusNotifierWatcher::~StatusNotifierWatcher() {
  m_bus.unregisterObject("/StatusNotifierWatcher");
  m_bus.unregisterService("org.kde.StatusNotifierWatcher");
  // Qt keeps connections by name, so without this a later watcher would get this bus again,
  // whatever its address.
  QDBusConnection::disconnectFromBus("status-notifier-watcher");
}

bool StatusNotifierWatcher::Start() {
  // The object comes before the name, so whoever sees the name appear can already call it.
  return m_bus.isConnected() &&
         m_bus.registerObject("/StatusNotifierWatcher", this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                  QDBusConnection::ExportAllProperties) &&
         m_bus.registerService("org.kde.StatusNotifierWatcher");
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
  // Kept as sent, duplicates included; tests call the first entry.
  m_items.push_back(service);
  emit StatusNotifierItemRegistered(service);
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) { emit StatusNotifierHostRegistered(); }

}  // namespace traytest
