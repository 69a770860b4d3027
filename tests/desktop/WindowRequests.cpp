/*
 * Drives a test's windows through the real window manager by way of the wmctrl program, and reruns
 * test cases in a child process under another display setup. FramesExpected decides which path the
 * requests take: with a window manager they go through wmctrl and arrive later as events, without
 * one a close is done directly and a move is refused. The rerun passes its choice of platform and
 * a marker variable in the child's environment, and RunningElsewhere reads that marker.
 */
#include "tests/desktop/WindowRequests.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include "tests/desktop/DesktopSession.h"

namespace lumitest {
namespace {

constexpr char kElsewhere[] = "LUMI_CASES_ELSEWHERE";
constexpr int kWaitMs = 10000;

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// wmctrl with the arguments; true when it ran and succeeded.
bool Wmctrl(const QStringList& arguments) {
  QProcess wmctrl;
  wmctrl.start(QStringLiteral("wmctrl"), arguments);
  return wmctrl.waitForFinished(kWaitMs) && wmctrl.exitStatus() == QProcess::NormalExit && wmctrl.exitCode() == 0;
}

// Hexadecimal as wmctrl's -i option accepts it: 27262983 becomes "0x1a00007". winId creates the
// native window if there is none yet.
QString IdOf(QWidget& window) { return QStringLiteral("0x%1").arg(window.winId(), 0, 16); }

}  // namespace

bool FramesExpected() {
  // A window manager announces itself on the root window; "wmctrl -m" reads that.
  static const bool framed = OnX11() && Wmctrl({QStringLiteral("-m")});
  return framed;
}

bool WaitUntilPlaced(QWidget& window, bool framed) {
  QDeadlineTimer deadline(kWaitMs);
  auto placed = [&] {
    if (!window.testAttribute(Qt::WA_Mapped) || !window.windowHandle() || !window.windowHandle()->isExposed())
      return false;
    // The frame's size arrives from the window manager a moment after the map.
    return !(framed && FramesExpected() && window.frameGeometry() == window.geometry());
  };
  while (!placed() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!placed()) return false;
  // The round trip to the X server brings in events already on their way, and the passes below
  // deliver them and what they post in turn.
  if (OnX11()) QGuiApplication::sync();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  return true;
}

bool CloseLikeTheCloseBox(QWidget& window) {
  if (!FramesExpected()) {
    window.close();
    return true;
  }
  // True means only that the request was sent; the close event comes later, while the caller runs
  // the event loop.
  return Wmctrl({QStringLiteral("-i"), QStringLiteral("-c"), IdOf(window)});
}

bool MoveByTheWindowManager(QWidget& window, int x, int y) {
  if (!FramesExpected()) return false;
  const QRect before = window.geometry();
  // The fields are gravity, x, y, width and height; 0 keeps the window's own gravity and -1 leaves
  // a size as it is.
  if (!Wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), IdOf(window), QStringLiteral("-e"),
               QStringLiteral("0,%1,%2,-1,-1").arg(x).arg(y)}))
    return false;
  QDeadlineTimer deadline(kWaitMs);
  // Any change of geometry counts as the move, so the target must differ from the present place,
  // or this waits 10 s and returns false.
  while (window.geometry() == before && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return window.geometry() != before;
}

int RunCasesElsewhere(const std::string& filter, const DesktopSession* desktop, std::string* output) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("LUMI_DESKTOP_STATE"));  // not the run's desktop
  env.insert(QString::fromLatin1(kElsewhere), QStringLiteral("1"));
  if (desktop) {
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(desktop->Display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  } else {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  QProcess run;
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=") + QString::fromStdString(filter)});
  if (!run.waitForFinished(90000)) {
    run.kill();
    run.waitForFinished(5000);
    *output = run.readAll().toStdString() + "\n(did not end)";
    return -1;
  }
  *output = run.readAll().toStdString();
  // A filter that matches no case must not pass for cases that passed.
  if (output->find("Running 0 tests") != std::string::npos) return -1;
  // A crashed process has no meaningful exit code, so it is reported as -1.
  return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

int RunCasesWithoutWindowManager(const std::string& filter, bool onX11, std::string* output) {
  std::unique_ptr<DesktopSession> bareX;
  if (onX11) {
    DesktopSession::Options options;
    options.windowManager = false;
    options.tray = false;
    // A failed start leaves its reason in *output. The desktop lives until this function returns,
    // after the child has finished with it.
    bareX = DesktopSession::Start(options, output);
    if (!bareX) return -1;
  }
  return RunCasesElsewhere(filter, bareX.get(), output);
}

bool RunningElsewhere() { return std::getenv(kElsewhere) != nullptr; }

}  // namespace lumitest
