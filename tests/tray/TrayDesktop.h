#pragma once
// A desktop of one tray test's own (its clicks and keys reach no other test):
// the test desktop's X display, window manager and session bus, with an X11 tray
// or a StatusNotifierItem host now or later, and the X tools that look at the
// tray manager's windows there and click its icon.
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>
#include <optional>
#include <string>

#include "tests/desktop/DesktopSession.h"
#include "tests/support/ProgramFolder.h"

namespace traytest {

class Desktop {
 public:
  enum Tray { kNoTrayYet, kX11Tray, kStatusNotifierHost };
  explicit Desktop(Tray tray);  // Error() tells what did not start
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  const std::string& Error() const { return m_error; }
  QString Display() const;
  QString BusAddress() const;
  // What a program on this desktop gets: its display (xcb) and bus.
  lumitest::ProcessEnv Env() const;

  // An X11 system tray that comes after the programs.
  bool StartTray();

  // Runs an X tool on this display; its standard output.
  std::string Run(const QString& program, const QStringList& args) const;
  // The centre of the tray manager's icon, when the tray has docked it.
  std::optional<QPoint> DockedIcon() const;
  // Where the StatusNotifierItem host draws the tray manager's icon, its only one.
  std::optional<QPoint> HostIcon() const;
  // How many popups (menus) of the program of that window class are on the screen now.
  int ShownMenus(const QString& windowClass = "Traymate") const;

 private:
  std::unique_ptr<lumitest::DesktopSession> m_session;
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
