// The test desktop as the window tests find it: a window manager that frames
// windows, an X11 tray, and a session bus of the run's own. The first case is
// the pattern for window tests: show, wait until the window manager has framed
// the window, then read what it did.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#include "tests/desktop/DesktopSession.h"
#include "tests/support/DesktopState.h"

namespace {

constexpr int kWaitMs = 10000;

TEST(TestDesktop, AWindowIsFramedByTheWindowManager) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QWidget window;
  window.setWindowTitle(QStringLiteral("枠の試験"));
  window.resize(320, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
  // The frame's size arrives from the window manager a moment after the window
  // is shown (_NET_FRAME_EXTENTS).
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, kWaitMs))
      << "no frame around the window";
  const QRect frame = window.frameGeometry(), client = window.geometry();
  EXPECT_TRUE(frame.contains(client));
  EXPECT_GT(client.top() - frame.top(), 10) << "no title bar above the client area";
  EXPECT_EQ(client.size(), QSize(320, 200));
}

TEST(TestDesktop, AnX11TrayIsThere) { EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()); }

TEST(TestDesktop, TheSessionBusIsTheRunsOwnAndStartsNoServices) {
  lumitest::DesktopState state;
  ASSERT_TRUE(lumitest::ReadDesktopState(std::getenv("LUMI_DESKTOP_STATE"), &state));
  EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), state["DBUS_SESSION_BUS_ADDRESS"]);
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected());
  // Without a status notifier watcher Qt puts its tray icons into the X11 tray.
  EXPECT_FALSE(bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value());
  EXPECT_TRUE(bus.interface()->activatableServiceNames().value().isEmpty() ||
              bus.interface()->activatableServiceNames().value() ==
                  QStringList{QStringLiteral("org.freedesktop.DBus")});
}

}  // namespace

namespace {

// A desktop of its own whose tray comes later, as a tray host started after the
// program does; stopping it ends every part.
TEST(PrivateDesktop, ATrayCanComeAfterTheStart) {
  using lumitest::SelectionOwned;
  std::string error;
  auto desktop = lumitest::DesktopSession::Start({.windowManager = true, .tray = false}, &error);
  ASSERT_TRUE(desktop) << error;
  EXPECT_TRUE(SelectionOwned(desktop->Display(), "WM_S0"));
  EXPECT_FALSE(SelectionOwned(desktop->Display(), "_NET_SYSTEM_TRAY_S0"));
  ASSERT_TRUE(desktop->StartTray(&error)) << error;
  EXPECT_TRUE(SelectionOwned(desktop->Display(), "_NET_SYSTEM_TRAY_S0"));
  const std::string display = desktop->Display(), dir = desktop->Dir();
  desktop->Stop();
  EXPECT_FALSE(SelectionOwned(display, "WM_S0")) << "the display still serves";
  EXPECT_FALSE(QDir(QString::fromStdString(dir)).exists());
}

}  // namespace
