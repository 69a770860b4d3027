/*
 * Runs chosen test cases on an X display of their own by starting the test program again as a
 * child. Start launches Xvfb and, if asked, openbox, and RunCases passes the display and the
 * marker variables on in the child's environment. In the child, OnOwnDesktop and FramesExpected
 * read these markers, and the window helpers ask them whether there is a window manager to wait
 * for or to command through wmctrl.
 */
#include "tests/support/OwnDesktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cstdlib>

namespace lumitest {
namespace {

// Only the presence of the markers counts; their value is not looked at.
constexpr char kMarker[] = "LUMI_OWN_DESKTOP";
constexpr char kFramesMarker[] = "LUMI_OWN_DESKTOP_FRAMES";

// Asks the process to end and kills it after five seconds. A null pointer is accepted, as the
// desktop may have no window manager or have failed early.
void Stop(QProcess* p) {
  if (!p || p->state() == QProcess::NotRunning) return;
  p->terminate();
  if (!p->waitForFinished(5000)) {
    p->kill();
    p->waitForFinished(5000);
  }
}

QProcessEnvironment EnvironmentOf(const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  return env;
}

// The window manager is up once it announces itself on the root window.
bool WaitForWindowManager(const QString& display, QProcess* wm) {
  // wmctrl -m asks for the window manager's name and fails while there is none, so its exit code
  // is the sign to wait for.
  const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
  if (wmctrl.isEmpty()) return false;
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired() && wm->state() == QProcess::Running) {
    QProcess probe;
    probe.setProcessEnvironment(EnvironmentOf(display));
    probe.start(wmctrl, {QStringLiteral("-m")});
    if (probe.waitForFinished(5000) && probe.exitCode() == 0) return true;
    wm->waitForFinished(50);  // a short wait that ends at once should it die
  }
  return false;
}

}  // namespace

std::unique_ptr<OwnDesktop> OwnDesktop::Start(bool windowManager, std::string* error) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) {
    *error = "Xvfb is not installed";
    return nullptr;
  }
  // From here on each early return destroys d, and its destructor stops whatever was already
  // started.
  std::unique_ptr<OwnDesktop> d(new OwnDesktop);
  d->m_server = std::make_unique<QProcess>();
  // -displayfd picks a free display and writes its number to standard output.
  d->m_server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
  if (!d->m_server->waitForStarted(10000)) {
    *error = "Xvfb did not start";
    return nullptr;
  }
  // The number may arrive in parts, so reading goes on up to the newline or until ten seconds
  // bring nothing. "99\n" becomes the display ":99".
  QByteArray number;
  while (!number.contains('\n') && d->m_server->waitForReadyRead(10000)) number += d->m_server->readAllStandardOutput();
  number = number.trimmed();
  if (number.isEmpty()) {
    *error = "Xvfb gave no display";
    return nullptr;
  }
  d->m_display = QStringLiteral(":") + QString::fromLatin1(number);
  if (windowManager) {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
      *error = "openbox is not installed";
      return nullptr;
    }
    d->m_wm = std::make_unique<QProcess>();
    d->m_wm->setProcessEnvironment(EnvironmentOf(d->m_display));
    d->m_wm->setProcessChannelMode(QProcess::MergedChannels);
    d->m_wm->start(openbox, {});
    if (!d->m_wm->waitForStarted(10000) || !WaitForWindowManager(d->m_display, d->m_wm.get())) {
      *error = "openbox did not take the display: " + d->m_wm->readAll().toStdString();
      return nullptr;
    }
  }
  return d;
}

OwnDesktop::~OwnDesktop() {
  // The window manager is a client of the server and goes first, while its display still exists.
  Stop(m_wm.get());
  Stop(m_server.get());
}

// Gives the child's exit code, or -1 when it timed out, crashed or ran no case. The output is
// filled in each case.
int OwnDesktop::RunCases(const std::string& filter, std::string* output) const {
  QProcess run;
  QProcessEnvironment env = EnvironmentOf(m_display);
  // Makes the child open real X windows, even if this process runs on another Qt platform.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QString::fromLatin1(kMarker), QStringLiteral("1"));
  if (HasWindowManager()) env.insert(QString::fromLatin1(kFramesMarker), QStringLiteral("1"));
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=") + QString::fromStdString(filter)});
  if (!run.waitForFinished(90000)) {
    run.kill();
    run.waitForFinished(5000);
    *output = run.readAll().toStdString() + "\n(timed out)";
    return -1;
  }
  *output = run.readAll().toStdString();
  // A filter that matches no case must not pass for one whose cases passed.
  if (output->find("Running 0 tests") != std::string::npos) return -1;
  return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

bool OnOwnDesktop() { return std::getenv(kMarker) != nullptr; }

bool FramesExpected() {
  // The platform is checked as well, since the marker alone does not prove that the windows are on
  // X.
  return OnOwnDesktop() && std::getenv(kFramesMarker) != nullptr &&
         QGuiApplication::platformName() == QLatin1String("xcb");
}

// Waits until the window is mapped and exposed. If a frame is expected, it also waits until the
// outer rectangle differs from the inner one, which shows that the frame has been put on.
bool WaitUntilPlaced(QWidget& window, bool framed) {
  QDeadlineTimer deadline(10000);
  auto placed = [&] {
    if (!window.testAttribute(Qt::WA_Mapped) || !window.windowHandle() || !window.windowHandle()->isExposed())
      return false;
    return !(framed && FramesExpected() && window.frameGeometry() == window.geometry());
  };
  while (!placed() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // The loop may also have ended by the deadline, so the state is asked once more.
  if (!placed()) return false;
  // The window manager's last word on the place comes with the map.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) QGuiApplication::sync();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  return true;
}

// In the wmctrl argument the leading 0 is the default gravity, and the two -1 keep width and
// height. Success is seen by a changed geometry, so the target must differ from the present place.
bool MoveByTheWindowManager(QWidget& window, int x, int y) {
  if (!FramesExpected()) return false;
  const QRect before = window.geometry();
  QProcess wmctrl;
  wmctrl.start(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"),
                                          QStringLiteral("0x%1").arg(window.winId(), 0, 16), QStringLiteral("-e"),
                                          QStringLiteral("0,%1,%2,-1,-1").arg(x).arg(y)});
  if (!wmctrl.waitForFinished(10000) || wmctrl.exitCode() != 0) return false;
  QDeadlineTimer deadline(10000);
  while (window.geometry() == before && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return window.geometry() != before;
}

bool CloseLikeTheCloseBox(QWidget& window) {
  if (!FramesExpected()) {
    window.close();
    return true;
  }
  QProcess wmctrl;
  wmctrl.start(QStringLiteral("wmctrl"),
               {QStringLiteral("-i"), QStringLiteral("-c"), QStringLiteral("0x%1").arg(window.winId(), 0, 16)});
  // True means that the request was sent. The window gets its close event when the caller next
  // processes events, unlike the direct close above.
  return wmctrl.waitForFinished(10000) && wmctrl.exitStatus() == QProcess::NormalExit && wmctrl.exitCode() == 0;
}

}  // namespace lumitest
