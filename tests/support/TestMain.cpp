// Entry point of every test program: a QApplication on the offscreen platform
// (unless the run asks for another, or the program runs on the test desktop),
// and fresh settings and runtime folders per process, so test cases never see
// each other's state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "tests/support/DesktopState.h"
#include "tests/support/TestEnv.h"

namespace {

// A DESKTOP program's cases run on the desktop of the test run, which its state
// file describes; the programs they start inherit it.
bool UseTestDesktop() {
  const char* path = std::getenv("LUMI_DESKTOP_STATE");
  if (!path) return true;
  lumitest::DesktopState state;
  if (!lumitest::ReadDesktopState(path, &state)) {
    std::fprintf(stderr, "no test desktop is described by %s (is the fixture desktop_start run?)\n", path);
    return false;
  }
  setenv("DISPLAY", state["DISPLAY"].c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", state["DBUS_SESSION_BUS_ADDRESS"].c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("WAYLAND_DISPLAY");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!UseTestDesktop()) return 3;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // No shader cache on disk: test programs running side by side would share
  // the user's, and LeakSanitizer crashed now and then while stopping Mesa's
  // thread that writes it, at the exit of GL tests.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  QTemporaryDir root(QDir::tempPath() + "/lumitest-XXXXXX");
  if (!root.isValid()) return 3;
  lumitest::SetTestRoot(root.path().toStdString());
  if (!std::getenv("LUMIVERA_KEEP_XDG")) {
    QDir(root.path()).mkpath("config");
    QDir(root.path()).mkpath("runtime");
    QFile::setPermissions(root.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root.path() + "/runtime").toUtf8().constData(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
