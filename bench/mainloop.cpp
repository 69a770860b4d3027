// The cost of one idle pass of the main calendar window with the view stand-in:
// the frame loop's own overhead, which must be negligible next to a frame.
//   idle_pass_realtime / idle_pass_fixed_step: the WM_KICKIDLE handler alone
//   modal_loop_pass: one pass of the real modal loop (the event loop's idle timer
//                    included), measured over one second of running, and its rate
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "core/AnimateWnd.h"
#include "core/Lumivera2001Dlg.h"
#include "core/ProfileNames.h"
#include "shared/UserMessages.h"

namespace {

double MicrosPerIdlePass(CLumivera2001Dlg& w, int passes) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < passes; ++i) w.SendMessage(WM_KICKIDLE, 0, 0);
  return t.nsecsElapsed() / 1000.0 / passes;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The run's own settings and runtime folders: the user's stay untouched.
  QTemporaryDir root;
  setenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8().constData(), 1);
  setenv("XDG_RUNTIME_DIR", (root.path() + "/runtime").toUtf8().constData(), 1);
  QDir().mkpath(root.path() + "/runtime");
  QFile::setPermissions(root.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QApplication app(argc, argv);
  SetAnimationTimeScale(0);
  TheProfileNames().SetStartingMusic(0);

  constexpr int kPasses = 200000;
  {
    TheProfileNames().SetRenderRealtime(1);
    CLumivera2001Dlg w;
    w.Create();
    QCoreApplication::sendPostedEvents();
    w.KillTimer(CLumivera2001Dlg::kTimerId);
    MicrosPerIdlePass(w, 1000);  // warm up
    std::printf("idle_pass_realtime: %.3f us\n", MicrosPerIdlePass(w, kPasses));
    w.SendMessage(UM_SET_RENDER_MODE, 7, 0);
    MicrosPerIdlePass(w, 1000);
    std::printf("idle_pass_fixed_step: %.3f us\n", MicrosPerIdlePass(w, kPasses));
    w.DestroyWindow();
  }
  {
    CLumivera2001Dlg w;
    QElapsedTimer t;
    long ticksAtStart = 0;
    QTimer::singleShot(200, &w, [&] {
      ticksAtStart = w.GetView().GetObserved().ticks;
      t.start();
      QTimer::singleShot(1000, &w, [&] { w.DestroyWindow(); });
    });
    w.DoModal();
    const long passes = w.GetView().GetObserved().ticks - ticksAtStart;
    if (passes > 0) std::printf("modal_loop_pass: %.3f us\n", t.nsecsElapsed() / 1000.0 / passes);
    std::printf("modal_loop_rate: %.0f passes/s\n", passes * 1e9 / t.nsecsElapsed());
  }
  return 0;
}
