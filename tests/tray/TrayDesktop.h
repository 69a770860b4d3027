#pragma once
// A desktop of the tray manager's tests' own: an X display (Xvfb on a free
// number), a session bus (dbus-daemon) and, when asked, an X11 system tray
// (trayer), with the X tools that look at it and click it.
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>
#include <optional>
#include <string>

#include "tests/support/ProgramFolder.h"

namespace traytest {

class Desktop {
 public:
  Desktop();  // Xvfb and the bus; Error() tells what did not start
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  const std::string& Error() const { return m_error; }
  const QString& Display() const { return m_display; }
  const QString& BusAddress() const { return m_bus; }
  // What a program on this desktop gets: its display (xcb) and bus.
  lumitest::ProcessEnv Env() const;

  // The X11 system tray: started, or stopped (its icons then lose their place).
  bool StartTray();
  void StopTray();

  // Runs an X tool on this display; its standard output.
  std::string Run(const QString& program, const QStringList& args) const;
  // The centre of the tray manager's icon, when the tray has docked it.
  std::optional<QPoint> DockedIcon() const;
  // How many of the tray manager's menus are on the screen now.
  int ShownMenus() const;

 private:
  std::unique_ptr<QProcess> m_xvfb, m_busDaemon, m_tray;
  QString m_display, m_bus;
  std::string m_error;
};

// Records the windows that are mapped on a display from now on.
class MapWatch {
 public:
  explicit MapWatch(const Desktop& desktop);
  ~MapWatch();
  // The windows mapped so far.
  int Maps();

 private:
  std::unique_ptr<QProcess> m_xev;
  QByteArray m_seen;
};

}  // namespace traytest
