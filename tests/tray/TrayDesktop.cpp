#include "tests/tray/TrayDesktop.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <sstream>

#include "tests/tray/TrayTestSupport.h"

namespace traytest {
namespace {

// The first line that a starting process writes to its standard output.
QByteArray FirstLine(QProcess& p, int timeoutMs = 10000) {
  QByteArray out;
  while (!out.contains('\n') && p.waitForReadyRead(timeoutMs)) out += p.readAllStandardOutput();
  return out.left(out.indexOf('\n')).trimmed();
}

void Stop(std::unique_ptr<QProcess>& p) {
  if (!p) return;
  p->terminate();
  if (!p->waitForFinished(5000)) {
    p->kill();
    p->waitForFinished(5000);
  }
  p.reset();
}

}  // namespace

Desktop::Desktop() {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
  if (xvfb.isEmpty() || daemon.isEmpty()) {
    m_error = "Xvfb or dbus-daemon is not installed";
    return;
  }
  m_xvfb = std::make_unique<QProcess>();
  m_xvfb->start(xvfb, {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
  const QByteArray number = FirstLine(*m_xvfb);
  if (number.isEmpty()) {
    m_error = "Xvfb gave no display";
    return;
  }
  m_display = ":" + QString::fromLatin1(number);
  m_busDaemon = std::make_unique<QProcess>();
  m_busDaemon->start(daemon, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
  m_bus = QString::fromLatin1(FirstLine(*m_busDaemon));
  if (m_bus.isEmpty()) m_error = "dbus-daemon gave no address";
}

Desktop::~Desktop() {
  StopTray();
  Stop(m_busDaemon);
  Stop(m_xvfb);
}

lumitest::ProcessEnv Desktop::Env() const {
  return {{"DISPLAY", m_display}, {"QT_QPA_PLATFORM", "xcb"}, {"DBUS_SESSION_BUS_ADDRESS", m_bus}};
}

bool Desktop::StartTray() {
  StopTray();
  m_tray = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : Env()) env.insert(name, value);
  env.insert("NO_AT_BRIDGE", "1");
  m_tray->setProcessEnvironment(env);
  m_tray->start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
  if (!m_tray->waitForStarted(5000)) return false;
  // Ready once it owns the tray selection (its panel is on the screen).
  if (WaitUntil([this] { return Run("xwininfo", {"-root", "-children"}).find("\"panel\"") != std::string::npos; }))
    return true;
  m_error = "trayer did not start: " + m_tray->readAllStandardError().toStdString();
  return false;
}

void Desktop::StopTray() { Stop(m_tray); }

std::string Desktop::Run(const QString& program, const QStringList& args) const {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", m_display);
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
      R"(^ {6,}0x[0-9a-f]+ "[^"]*": \("Traymate" "Traymate"\)  (\d+)x(\d+)\+-?\d+\+-?\d+  \+(-?\d+)\+(-?\d+)$)");
  std::istringstream tree(Run("xwininfo", {"-root", "-tree"}));
  for (std::string line; std::getline(tree, line);) {
    const QRegularExpressionMatch m = docked.match(QString::fromStdString(line));
    if (m.hasMatch())
      return QPoint(m.captured(3).toInt() + m.captured(1).toInt() / 2, m.captured(4).toInt() + m.captured(2).toInt() / 2);
  }
  return std::nullopt;
}

int Desktop::ShownMenus() const {
  // The tray manager's own top-level windows besides its hidden dialog are popups.
  static const QRegularExpression topLevel(R"re(^     (0x[0-9a-f]+) "([^"]*)": \("Traymate" "Traymate"\))re");
  std::istringstream children(Run("xwininfo", {"-root", "-children"}));
  int shown = 0;
  for (std::string line; std::getline(children, line);) {
    const QRegularExpressionMatch m = topLevel.match(QString::fromStdString(line));
    if (!m.hasMatch() || m.captured(2) == "Lumivera2001 Manager") continue;
    if (Run("xwininfo", {"-id", m.captured(1)}).find("Map State: IsViewable") != std::string::npos) ++shown;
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
