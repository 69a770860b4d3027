#include "core/AnimateWnd.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <cstdlib>

#include "platform/WindowSystem.h"
#include "platform/Wnd.h"

namespace {
std::atomic<double> g_scale{[] {
  const char* v = std::getenv("LUMIVERA_ANIMATION_SCALE");
  return v ? std::atof(v) : 1.0;
}()};

bool CanFade() {
  // Window opacity needs a compositing window system; elsewhere a fade shows nothing.
  QString p = QGuiApplication::platformName();
  return p == QLatin1String("xcb") || p == QLatin1String("wayland");
}
}  // namespace

void SetAnimationTimeScale(double scale) { g_scale = scale; }
double AnimationTimeScale() { return g_scale; }

BOOL IsWin2000OrLater() { return TRUE; }

BOOL AnimateWnd(CWnd* wnd, int kind) {
  int duration;
  bool show;
  switch (kind) {
    case 0:
      duration = 2000;
      show = true;
      break;
    case 1:
      duration = 2000;
      show = false;
      break;
    case 2:
      duration = 1000;
      show = true;
      break;
    case 3:
      duration = 500;
      show = true;
      break;
    default:
      return TRUE;
  }
  if (!wnd) return TRUE;
  const int ms = static_cast<int>(duration * AnimationTimeScale());
  const bool fade = CanFade() && wnd->isWindow() && ms > 0;
  if (show) {
    if (fade) wnd->setWindowOpacity(0.0);
    wnd->show();
  }
  QElapsedTimer t;
  t.start();
  // The thread is held, as the animation of the original platform holds it: no
  // input, timer or posted message is handled meanwhile; only the opacity is
  // stepped and sent to the window system (QGuiApplication::sync() would run the
  // event loop).
  while (t.elapsed() < ms) {
    if (fade) {
      double f = static_cast<double>(t.elapsed()) / ms;
      wnd->setWindowOpacity(show ? f : 1.0 - f);
      FlushWindowSystem();
    }
    QThread::msleep(fade ? 16 : static_cast<unsigned long>(std::min<qint64>(50, ms - t.elapsed())));
  }
  if (!show) wnd->hide();
  if (fade) wnd->setWindowOpacity(1.0);
  FlushWindowSystem();
  return TRUE;
}
