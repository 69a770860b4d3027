// Entry point of every test program: a QApplication on the offscreen platform
// (unless the run asks for another), and fresh settings and runtime folders per
// process, so test cases never see each other's state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "tests/support/TestEnv.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
