// Plays every window animation on a real X display and tells whether anything was
// handled meanwhile: a posted window message and a zero timer must both wait until
// the animation is over, and run right after it. Exit status 0 when they did.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

#include "core/AnimateWnd.h"
#include "platform/Dialog.h"

namespace {

constexpr UINT UM_PROBE = WM_USER + 7;

class Probe : public CDialog {
 public:
  Probe() : CDialog(0) {
    OnMessage(UM_PROBE, [this](WPARAM, LPARAM) { return ++handled, LRESULT(0); });
  }
  int handled = 0;
};

void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::printf("not on X11 but on %s\n", qPrintable(QGuiApplication::platformName()));
    return 2;
  }
  SetAnimationTimeScale(0.15);  // 300, 300, 150 and 75 ms
  int failures = 0;
  for (int kind : {0, 1, 2, 3}) {
    Probe d;
    d.Create(0, nullptr);
    if (kind == 1) {
      d.show();
      Pump(100);
    } else {
      d.hide();
    }
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    d.PostMessage(UM_PROBE, 0, 0);
    AnimateWnd(&d, kind);
    if (d.handled != 0 || ticked) {
      std::printf("kind %d: handled during the animation (message %d, timer %d)\n", kind, d.handled, ticked);
      ++failures;
    }
    QElapsedTimer t;
    t.start();
    while ((d.handled == 0 || !ticked) && t.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (d.handled != 1 || !ticked) {
      std::printf("kind %d: not handled after the animation\n", kind);
      ++failures;
    }
    d.DestroyWindow();
  }
  std::printf("%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
