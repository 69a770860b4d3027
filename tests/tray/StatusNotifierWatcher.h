#pragma once
// The StatusNotifierWatcher of a desktop whose panel draws StatusNotifierItems,
// on a bus of the test's own, with that panel registered as its host: the items
// register here, and the test then asks them for their menu or activates them as
// the panel would.
#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <memory>

namespace traytest {

class StatusNotifierWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

 public:
  // Connects to the bus at `address`; Start() then takes the watcher's name.
  explicit StatusNotifierWatcher(const QString& address);
  ~StatusNotifierWatcher() override;
  bool Start();

  QStringList Items() const { return m_items; }
  bool HostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }
  QDBusConnection& Bus() { return m_bus; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service);
  void RegisterStatusNotifierHost(const QString& service);

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  QDBusConnection m_bus;
  QStringList m_items;
};

}  // namespace traytest
