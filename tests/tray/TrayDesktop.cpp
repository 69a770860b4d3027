#include "tests/tray/TrayDesktop.h"

#include <QRegularExpression>

#include <sstream>

#include "tests/tray/TrayTestSupport.h"

namespace traytest {

Desktop::Desktop(Tray tray) {
  lumitest::DesktopSession::Options options;
  options.tray = tray == kX11Tray;
  options.sniHost = tray == kStatusNotifierHost;
  m_session = lumitest::DesktopSession::Start(options, &m_error);
}

Desktop::~Desktop() = default;

QString Desktop::Display() const { return m_session ? QString::fromStdString(m_session->Display()) : QString(); }
QString Desktop::BusAddress() const {
  return m_session ? QString::fromStdString(m_session->BusAddress()) : QString();
}

lumitest::ProcessEnv Desktop::Env() const {
  return {{"DISPLAY", Display()}, {"QT_QPA_PLATFORM", "xcb"}, {"DBUS_SESSION_BUS_ADDRESS", BusAddress()}};
}

bool Desktop::StartTray() { return m_session->StartTray(&m_error); }

std::string Desktop::Run(const QString& program, const QStringList& args) const {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", Display());
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(5000);
  }
  return p.readAllStandardOutput().toStdString();
}

std::optional<QPoint> Desktop::DockedIcon() const {
  // A window of the tray manager that is not a child of the root: the tray has
  // taken it in.  Lines read: <indent>0x... "Traymate": ("Traymate" "Traymate")  WxH+x+y  +X+Y
  static const QRegularExpression docked(
      R"(^ {6,}0x[0-9a-f]+ "Traymate": \("Traymate" "Traymate"\)  (\d+)x(\d+)\+-?\d+\+-?\d+  \+(-?\d+)\+(-?\d+)$)");
  std::istringstream tree(Run("xwininfo", {"-root", "-tree"}));
  for (std::string line; std::getline(tree, line);) {
    const QRegularExpressionMatch m = docked.match(QString::fromStdString(line));
    if (m.hasMatch())
      return QPoint(m.captured(3).toInt() + m.captured(1).toInt() / 2,
                    m.captured(4).toInt() + m.captured(2).toInt() / 2);
  }
  return std::nullopt;
}

std::optional<QPoint> Desktop::HostIcon() const {
  // The host's panel: a wide, low window; it draws its icons from its end.
  static const QRegularExpression panel(
      R"(^ +0x[0-9a-f]+ "[^"]*": \("gtk-sni-tray-standalone" "Gtk-sni-tray-standalone"\)  (\d+)x(\d+)\+-?\d+\+-?\d+  \+(-?\d+)\+(-?\d+)$)");
  std::istringstream tree(Run("xwininfo", {"-root", "-tree"}));
  for (std::string line; std::getline(tree, line);) {
    const QRegularExpressionMatch m = panel.match(QString::fromStdString(line));
    if (!m.hasMatch()) continue;
    const int width = m.captured(1).toInt(), height = m.captured(2).toInt();
    if (width < 200 || height > 64) continue;
    return QPoint(m.captured(3).toInt() + width - height / 2, m.captured(4).toInt() + height / 2);
  }
  return std::nullopt;
}

int Desktop::ShownMenus(const QString& windowClass) const {
  // Popups are top-level windows that no window manager frames; the tray
  // manager's hidden dialog is not one.
  static const QRegularExpression topLevel(R"re(^     (0x[0-9a-f]+) "([^"]*)": \("([^"]*)" "[^"]*"\))re");
  std::istringstream children(Run("xwininfo", {"-root", "-children"}));
  int shown = 0;
  for (std::string line; std::getline(children, line);) {
    const QRegularExpressionMatch m = topLevel.match(QString::fromStdString(line));
    if (!m.hasMatch() || m.captured(3) != windowClass || m.captured(2) == "Lumivera2001 Manager") continue;
    const std::string info = Run("xwininfo", {"-id", m.captured(1)});
    if (info.find("Map State: IsViewable") != std::string::npos &&
        info.find("Override Redirect State: yes") != std::string::npos)
      ++shown;
  }
  return shown;
}

MapWatch::MapWatch(const Desktop& desktop) : m_xev(std::make_unique<QProcess>()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", desktop.Display());
  m_xev->setProcessEnvironment(env);
  // Line-buffered, so that what it saw can be read while it runs.
  m_xev->start("stdbuf", {"-oL", "xev", "-root", "-event", "substructure", "-event", "property"});
  m_xev->waitForStarted(5000);
  // It watches once it has seen a property of the root change.
  WaitUntil([&] {
    desktop.Run("xprop", {"-root", "-f", "_LUMITEST_WATCHING", "8s", "-set", "_LUMITEST_WATCHING", "1"});
    m_xev->waitForReadyRead(100);
    m_seen += m_xev->readAllStandardOutput();
    return m_seen.contains("_LUMITEST_WATCHING");
  });
}

MapWatch::~MapWatch() {
  m_xev->kill();
  m_xev->waitForFinished(5000);
}

int MapWatch::Maps() {
  m_seen += m_xev->readAllStandardOutput();
  return static_cast<int>(m_seen.count("MapNotify event"));
}

}  // namespace traytest
