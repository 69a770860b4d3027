// The desktop whose tray is a StatusNotifierItem host: Qt's tray icons go to it
// over the session bus, not into an X11 tray.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

constexpr int kWaitMs = 10000;

QStringList RegisteredItems() {
  // A new proxy for each call, so the list is read from the watcher again. A failed read also
  // gives an empty list.
  QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                         QStringLiteral("org.kde.StatusNotifierWatcher"));
  return watcher.property("RegisteredStatusNotifierItems").toStringList();
}

TEST(SniDesktop, ATrayIconRegistersWithTheStatusNotifierHost) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // Must hold first: without a watcher the check for an empty list below would pass for the wrong
  // reason.
  ASSERT_TRUE(
      QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")));
  ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
  EXPECT_TRUE(RegisteredItems().isEmpty());
  QPixmap picture(16, 16);
  picture.fill(Qt::red);
  QSystemTrayIcon icon{QIcon(picture)};
  icon.setToolTip(QStringLiteral("試験"));
  icon.show();
  // qWaitFor keeps the event loop running while it polls, so the registration, which goes over the
  // bus, can complete. Hiding the icon must take the entry away again.
  EXPECT_TRUE(QTest::qWaitFor([] { return RegisteredItems().size() == 1; }, kWaitMs)) << "no item was registered";
  icon.hide();
  EXPECT_TRUE(QTest::qWaitFor([] { return RegisteredItems().isEmpty(); }, kWaitMs)) << "the item stayed";
}

}  // namespace
